#include "difference/diff_export.h"

#include <initializer_list>
#include <vector>

#include "app/file_types.h"
#include "difference/difference_store.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"

// ---- Choices -------------------------------------------------------------------------

namespace {
using Flag = bool DiffExportChoices::*;
constexpr Flag kChoiceOrder[DiffExportChoices::kCount] = {
    &DiffExportChoices::RdoAll,     &DiffExportChoices::ChkdE1976,  &DiffExportChoices::ChkdE1994,
    &DiffExportChoices::ChkdECMC,   &DiffExportChoices::ChkdE2000,  &DiffExportChoices::ChkSpectrum,
    &DiffExportChoices::ChkXYZ,     &DiffExportChoices::ChkxyY,     &DiffExportChoices::ChkSpectralSum,
    &DiffExportChoices::ChkLab,     &DiffExportChoices::ChkLCHab,   &DiffExportChoices::ChkLabCh,
    &DiffExportChoices::ChkLuv,     &DiffExportChoices::ChkLChuv,   &DiffExportChoices::ChkLuvChs,
    &DiffExportChoices::ChkJCh,     &DiffExportChoices::ChkJab,     &DiffExportChoices::ChkJChab,
    &DiffExportChoices::ChkICCT,    &DiffExportChoices::ChkStatusV, &DiffExportChoices::ChkISO1,
    &DiffExportChoices::ChkISO2,    &DiffExportChoices::ChkStatusA, &DiffExportChoices::ChkStatusE,
    &DiffExportChoices::ChkStatusI, &DiffExportChoices::ChkStatusM, &DiffExportChoices::ChkStatusT};
}  // namespace

std::array<bool, DiffExportChoices::kCount> DiffExportChoices::ToList() const {
  std::array<bool, kCount> list{};
  for (std::size_t i = 0; i < kCount; ++i) list[i] = this->*kChoiceOrder[i];
  return list;
}

DiffExportChoices DiffExportChoices::FromList(const std::array<bool, kCount>& list) {
  DiffExportChoices c;
  for (std::size_t i = 0; i < kCount; ++i) c.*kChoiceOrder[i] = list[i];
  return c;
}

DiffExportChoices DiffExportChoices::None() { return FromList({}); }

namespace DiffExport {
namespace {

using Values = DoubleArray DifferenceStore::*;
using Threshold = double DifferenceStore::*;
using D = DifferenceStore;
using C = DiffExportChoices;

// One value column of a data row and its verdict column.
struct Column {
  const char* field;
  const char* verdictField;  // the field name + "_Q", save where the format says otherwise
  Values values;
  Threshold threshold;
  // A colour temperature difference: only a pair of two colour temperatures has one.
  bool colourTemperature = false;
};
// One threshold line of the header.
struct ThresholdLine {
  const char* key;
  Threshold threshold;
};
// A quantity group: the choice that adds it, its columns and its threshold
// lines (the four ΔE groups have none here: the frame writes their lines).
struct Group {
  Flag flag;
  std::vector<Column> columns;
  std::vector<ThresholdLine> thresholds;
};

// The CIELAB L*, shared by every CIELAB group.
const Column kLabL{"D_LAB_L", "D_LAB_L_Q", &D::dLstar, &D::ThreshdLstar};
// The CIELUV groups name their L* D_LUV_L but keep the CIELAB verdict name;
// readers of existing files know the columns by these names.
const Column kLuvL{"D_LUV_L", "D_LAB_L_Q", &D::dLstar, &D::ThreshdLstar};

const Group kDE1976{&C::ChkdE1976, {{"DE_1976", "DE_1976_Q", &D::dEab, &D::ThreshdEab}}, {}};
const Group kDE1994{&C::ChkdE1994, {{"DE_1994", "DE_1994_Q", &D::dE94, &D::ThreshdE94}}, {}};
const Group kDECMC{&C::ChkdECMC, {{"DE_CMC", "DE_CMC_Q", &D::dECMC, &D::ThreshdECMC}}, {}};
const Group kDE2000{&C::ChkdE2000, {{"DE_2000", "DE_2000_Q", &D::dE2000, &D::ThreshdE2000}}, {}};

const Group kXYZ{&C::ChkXYZ,
                 {{"D_XYZ_X", "D_XYZ_X_Q", &D::dXt, &D::ThreshdXt},
                  {"D_XYZ_Y", "D_XYZ_Y_Q", &D::dYt, &D::ThreshdYt},
                  {"D_XYZ_Z", "D_XYZ_Z_Q", &D::dZt, &D::ThreshdZt}},
                 {{"THRESHOLD_XYZ_X", &D::ThreshdXt}, {"THRESHOLD_XYZ_Y", &D::ThreshdYt}, {"THRESHOLD_XYZ_Z", &D::ThreshdZt}}};
const Group kxyY{&C::ChkxyY,
                 {{"D_XYY_X", "D_XYY_X_Q", &D::dxc, &D::Threshdxc},
                  {"D_XYY_Y", "D_XYY_Y_Q", &D::dyc, &D::Threshdyc},
                  {"D_XYY_CAPY", "D_XYY_CAPY_Q", &D::dYt, &D::ThreshdYt}},
                 {{"THRESHOLD_XYY_X", &D::Threshdxc},
                  {"THRESHOLD_XYY_Y", &D::Threshdyc},
                  {"THRESHOLD_XYY_CAPY", &D::ThreshdYt}}};
const Group kSum{&C::ChkSpectralSum,
                 {{"D_SPECTRAL_SUM", "D_SPECTRAL_SUM_Q", &D::dSum, &D::ThreshdSum}},
                 {{"THRESHOLD_SPECTRAL_SUM", &D::ThreshdSum}}};
const Group kLab{&C::ChkLab,
                 {kLabL, {"D_LAB_A", "D_LAB_A_Q", &D::dastar, &D::Threshdastar},
                  {"D_LAB_B", "D_LAB_B_Q", &D::dbstar, &D::Threshdbstar}},
                 {{"THRESHOLD_LAB_L", &D::ThreshdLstar},
                  {"THRESHOLD_LAB_A", &D::Threshdastar},
                  {"THRESHOLD_LAB_B", &D::Threshdbstar}}};
const Group kLCHab{&C::ChkLCHab,
                   {kLabL, {"D_LAB_C", "D_LAB_C_Q", &D::dCstarab, &D::ThreshdCstarab},
                    {"D_LAB_H", "D_LAB_H_Q", &D::dhab, &D::Threshdhab}},
                   {{"THRESHOLD_LAB_L", &D::ThreshdLstar},
                    {"THRESHOLD_LAB_C", &D::ThreshdCstarab},
                    {"THRESHOLD_LAB_H", &D::Threshdhab}}};
const Group kLabCh{&C::ChkLabCh,
                   {kLabL, {"D_LAB_A", "D_LAB_A_Q", &D::dastar, &D::Threshdastar},
                    {"D_LAB_B", "D_LAB_B_Q", &D::dbstar, &D::Threshdbstar},
                    {"D_LAB_C", "D_LAB_C_Q", &D::dCstarab, &D::ThreshdCstarab},
                    {"D_LAB_H", "D_LAB_H_Q", &D::dhab, &D::Threshdhab}},
                   {{"THRESHOLD_LAB_L", &D::ThreshdLstar},
                    {"THRESHOLD_LAB_A", &D::Threshdastar},
                    {"THRESHOLD_LAB_B", &D::Threshdbstar},
                    {"THRESHOLD_LAB_C", &D::ThreshdCstarab},
                    {"THRESHOLD_LAB_H", &D::Threshdhab}}};
// The L*u*v* group's thresholds stand under LAB_ keys, the other CIELUV
// groups' under LUV_ keys: existing files have them so.
const Group kLuv{&C::ChkLuv,
                 {kLuvL, {"D_LUV_U", "D_LUV_U_Q", &D::dustar, &D::Threshdustar},
                  {"D_LUV_V", "D_LUV_V_Q", &D::dvstar, &D::Threshdvstar}},
                 {{"THRESHOLD_LAB_L", &D::ThreshdLstar},
                  {"THRESHOLD_LAB_U", &D::Threshdustar},
                  {"THRESHOLD_LAB_V", &D::Threshdvstar}}};
const Group kLChuv{&C::ChkLChuv,
                   {kLuvL, {"D_LUV_C", "D_LUV_C_Q", &D::dCstaruv, &D::ThreshdCstaruv},
                    {"D_LUV_H", "D_LUV_H_Q", &D::dhuv, &D::Threshdhuv}},
                   {{"THRESHOLD_LUV_L", &D::ThreshdLstar},
                    {"THRESHOLD_LUV_C", &D::ThreshdCstaruv},
                    {"THRESHOLD_LUV_H", &D::Threshdhuv}}};
const Group kLuvChs{&C::ChkLuvChs,
                    {kLuvL, {"D_LUV_U", "D_LUV_U_Q", &D::dustar, &D::Threshdustar},
                     {"D_LUV_V", "D_LUV_V_Q", &D::dvstar, &D::Threshdvstar},
                     {"D_LUV_C", "D_LUV_C_Q", &D::dCstaruv, &D::ThreshdCstaruv},
                     {"D_LUV_H", "D_LUV_H_Q", &D::dhuv, &D::Threshdhuv},
                     {"D_LUV_S", "D_LUV_S_Q", &D::dsuv, &D::Threshdsuv}},
                    {{"THRESHOLD_LUV_L", &D::ThreshdLstar},
                     {"THRESHOLD_LUV_U", &D::Threshdustar},
                     {"THRESHOLD_LUV_V", &D::Threshdvstar},
                     {"THRESHOLD_LUV_C", &D::ThreshdCstaruv},
                     {"THRESHOLD_LUV_H", &D::Threshdhuv},
                     {"THRESHOLD_LUV_S", &D::Threshdsuv}}};
const Column kJ{"D_JCH_J", "D_JCH_J_Q", &D::dJCIE, &D::ThreshdJCIE};
const Column kJC{"D_JCH_C", "D_JCH_C_Q", &D::dCCIE, &D::ThreshdCCIE};
const Column kJH{"D_JCH_H", "D_JCH_H_Q", &D::dhCIE, &D::ThreshdHCIE};
const Column kJA{"D_JCH_AC", "D_JCH_AC_Q", &D::dacCIE, &D::ThreshdacCIE};
const Column kJB{"D_JCH_BC", "D_JCH_BC_Q", &D::dbcCIE, &D::ThreshdbcCIE};
const ThresholdLine kTJ{"THRESHOLD_JCH_J", &D::ThreshdJCIE};
const ThresholdLine kTC{"THRESHOLD_JCH_C", &D::ThreshdCCIE};
const ThresholdLine kTH{"THRESHOLD_JCH_H", &D::ThreshdHCIE};
const ThresholdLine kTA{"THRESHOLD_JCH_A", &D::ThreshdacCIE};
const ThresholdLine kTB{"THRESHOLD_JCH_B", &D::ThreshdbcCIE};
const Group kJCh{&C::ChkJCh, {kJ, kJC, kJH}, {kTJ, kTC, kTH}};
const Group kJab{&C::ChkJab, {kJ, kJA, kJB}, {kTJ, kTA, kTB}};
const Group kJChab{&C::ChkJChab, {kJ, kJC, kJH, kJA, kJB}, {kTJ, kTC, kTH, kTA, kTB}};
// Emissive tests only: the CCT difference (no photometric column).
const Group kICCT{&C::ChkICCT,
                  {{"D_DCCT", "D_DCCT_Q", &D::dCCT, &D::ThreshdCCT, true}},
                  {{"THRESHOLD_DCCT", &D::ThreshdCCT}}};

const Group kStatusV{&C::ChkStatusV,
                     {{"D_STATUS_V", "D_STATUS_V_Q", &D::dVdens, &D::ThreshdVdens}},
                     {{"THRESHOLD_STATUS_V", &D::ThreshdVdens}}};
const Group kISO1{&C::ChkISO1, {{"D_ISO1", "D_ISO1_Q", &D::dISO1, &D::ThreshdISO1}}, {{"THRESHOLD_ISO1", &D::ThreshdISO1}}};
const Group kISO2{&C::ChkISO2, {{"D_ISO2", "D_ISO2_Q", &D::dISO2, &D::ThreshdISO2}}, {{"THRESHOLD_ISO2", &D::ThreshdISO2}}};
#define QV_DENSITY_GROUP(var, flag, S)                                                            \
  const Group var{&C::flag,                                                                       \
                  {{"D_STATUS_" #S "_R", "D_STATUS_" #S "_R_Q", &D::d##S##densR, &D::Threshd##S##densR}, \
                   {"D_STATUS_" #S "_G", "D_STATUS_" #S "_G_Q", &D::d##S##densG, &D::Threshd##S##densG}, \
                   {"D_STATUS_" #S "_B", "D_STATUS_" #S "_B_Q", &D::d##S##densB, &D::Threshd##S##densB}}, \
                  {{"THRESHOLD_STATUS_" #S "_R", &D::Threshd##S##densR},                             \
                   {"THRESHOLD_STATUS_" #S "_G", &D::Threshd##S##densG},                             \
                   {"THRESHOLD_STATUS_" #S "_B", &D::Threshd##S##densB}}};
QV_DENSITY_GROUP(kStatusA, ChkStatusA, A)
QV_DENSITY_GROUP(kStatusE, ChkStatusE, E)
QV_DENSITY_GROUP(kStatusI, ChkStatusI, I)
QV_DENSITY_GROUP(kStatusM, ChkStatusM, M)
QV_DENSITY_GROUP(kStatusT, ChkStatusT, T)
#undef QV_DENSITY_GROUP

// The groups of each specimen type, in column order.
const std::vector<const Group*>& EmissiveGroups() {
  static const std::vector<const Group*> g = {&kXYZ,  &kxyY,    &kSum, &kLab, &kLCHab, &kLabCh, &kLuv,
                                              &kLChuv, &kLuvChs, &kJCh, &kJab, &kJChab, &kICCT};
  return g;
}
const std::vector<const Group*>& ReflectiveGroups() {
  static const std::vector<const Group*> g = {
      &kDE1976, &kDE1994, &kDECMC, &kDE2000, &kXYZ,    &kxyY,     &kSum,     &kLab,     &kLCHab,  &kLabCh,
      &kLuv,    &kLChuv,  &kLuvChs, &kJCh,   &kJab,    &kJChab,   &kStatusV, &kISO1,    &kISO2,   &kStatusA,
      &kStatusE, &kStatusI, &kStatusT};
  return g;
}
const std::vector<const Group*>& TransmissiveGroups() {
  static const std::vector<const Group*> g = {&kDE1976, &kDE1994, &kDECMC, &kDE2000, &kXYZ,   &kxyY,
                                              &kSum,    &kLab,    &kLCHab, &kLabCh,  &kLuv,   &kLChuv,
                                              &kLuvChs, &kJCh,    &kJab,   &kJChab,  &kStatusV, &kStatusA,
                                              &kStatusM};
  return g;
}
// The groups of a specimen type, or none for observers and unknown types.
const std::vector<const Group*>* GroupsOfType(std::int64_t type) {
  switch (type) {
    case 0:
    case 1: return &EmissiveGroups();
    case 3: return &ReflectiveGroups();
    case 4: return &TransmissiveGroups();
    default: return nullptr;
  }
}

std::string Utf8(const QString& s) { return s.toStdString(); }
std::string Text(double v) { return Utf8(Platform::NumberToText(v)); }
std::string Clean(const std::string& s) {
  if (s.find_first_of("\t\r\n\f") == std::string::npos) return s;
  return Utf8(Platform::CleanField(QString::fromStdString(s)));
}
void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

void WriteThresholds(std::string& out, const D& d, const C& c, const std::vector<const Group*>& groups) {
  for (const Group* g : groups)
    if (c.*(g->flag))
      for (const ThresholdLine& t : g->thresholds) Line(out, std::string(t.key) + '\t' + Text(d.*(t.threshold)));
}

void WriteFormat(std::string& out, const C& c, const std::vector<const Group*>& groups) {
  for (const Group* g : groups)
    if (c.*(g->flag))
      for (const Column& col : g->columns) {
        out += col.field;
        out += '\t';
        out += col.verdictField;
        out += '\t';
      }
}

void WriteRow(std::string& out, const D& d, std::int64_t row, const C& c, const std::vector<const Group*>& groups) {
  const Specimen& t = d.TestOfRow(row);
  // A test without a reference, or with one of another type, has no
  // differences: its entries are left-overs and must not be reported as its own.
  const bool measured = row < d.PairedRowCount() && !d.Mismatch(row);
  // Whatever the verdict metric: a temperature difference made from the "not
  // found" marker is no measurement either.
  const bool temperatures = measured && BothHaveColourTemperature(t, d.ReferenceOfRow(row));
  std::string line = Clean(t.Id1);
  for (const Group* g : groups)
    if (c.*(g->flag))
      for (const Column& col : g->columns) {
        line += '\t';
        if (measured && (temperatures || !col.colourTemperature)) {
          const double v = (d.*(col.values))(row);
          line += Text(v);
          line += '\t';
          line += WithinThreshold(v, d.*(col.threshold)) ? "Pass" : "Fail";
        } else {
          line += '\t';
        }
      }
  Line(out, line);
}

}  // namespace

QString DefaultFileName(const QString& windowTitle) { return windowTitle + QStringLiteral("_Diff.txt"); }

void Write_Emissive_Light_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c) {
  WriteThresholds(out, d, c, EmissiveGroups());
}
void Write_Emissive_Monitor_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c) {
  Write_Emissive_Light_Thresholds(out, d, c);
}
void Write_Reflective_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c) {
  WriteThresholds(out, d, c, ReflectiveGroups());
}
void Write_Transmissive_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c) {
  WriteThresholds(out, d, c, TransmissiveGroups());
}

void Write_Emissive_Light_Format(std::string& out, const DiffExportChoices& c) { WriteFormat(out, c, EmissiveGroups()); }
void Write_Emissive_Monitor_Format(std::string& out, const DiffExportChoices& c) { Write_Emissive_Light_Format(out, c); }
void Write_Reflective_Format(std::string& out, const DiffExportChoices& c) { WriteFormat(out, c, ReflectiveGroups()); }
void Write_Transmissive_Format(std::string& out, const DiffExportChoices& c) {
  WriteFormat(out, c, TransmissiveGroups());
}

void Write_Emissive_Light_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                      const DiffExportChoices& c) {
  WriteRow(out, d, row, c, EmissiveGroups());
}
void Write_Emissive_Monitor_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                        const DiffExportChoices& c) {
  Write_Emissive_Light_Differences(out, d, row, c);
}
void Write_Reflective_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                  const DiffExportChoices& c) {
  WriteRow(out, d, row, c, ReflectiveGroups());
}
void Write_Transmissive_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                    const DiffExportChoices& c) {
  WriteRow(out, d, row, c, TransmissiveGroups());
}

std::string ExportText(const DifferenceStore& d, const DiffExportChoices& c) {
  std::string out;
  Line(out, "Quorvel Differences");
  Line(out, "STATISTICS_DE_METRIC\t" + Clean(d.PassFail));

  // The statistics the window shows: over the paired rows the metric
  // judges. With none judged there are no numbers to write; a metric that
  // is none of the five writes zeros.
  const DifferenceStore::MetricStatistics st = d.VerdictStatistics();
  auto stat = [&](double v) {
    if (!st.known) return std::string("0.00");
    return st.count > 0 ? Utf8(Platform::Format(v, u"#0.00")) : std::string();
  };
  Line(out, "ALL_MEAN\t" + stat(st.mean));
  Line(out, "ALL_MAXIMUM\t" + stat(st.maximum));
  Line(out, "ALL_STD_DEV\t" + stat(st.deviation));

  if (c.ChkdE1976) Line(out, "THRESHOLD_DE1976\t" + Text(d.ThreshdEab));
  if (c.ChkdE1994) Line(out, "THRESHOLD_DE1994\t" + Text(d.ThreshdE94));
  if (c.ChkdECMC) Line(out, "THRESHOLD_DECMC\t" + Text(d.ThreshdECMC));
  if (c.ChkdE2000) Line(out, "THRESHOLD_DE2000\t" + Text(d.ThreshdE2000));

  // The header describes the first test specimen's type.
  const auto& first = d.test(0);
  if (!first) throw NilObjectException("first test specimen");
  const std::vector<const Group*>* headerGroups = GroupsOfType(first->Type);
  if (headerGroups) WriteThresholds(out, d, c, *headerGroups);

  // The rows first, so that the set count says how many rows follow.
  std::string rows;
  std::int64_t sets = 0;
  for (std::int64_t row = 0; row < d.LstTest.RowCount(); ++row) {
    if (!c.RdoAll && !d.LstTest.Selected(row)) continue;
    // Each row follows its own specimen's type; observers get none.
    const std::vector<const Group*>* groups = GroupsOfType(d.TestOfRow(row).Type);
    if (!groups) continue;
    WriteRow(rows, d, row, c, *groups);
    ++sets;
  }
  Line(out, "NUMBER_OF_SETS\t" + std::to_string(sets));

  Line(out, "BEGIN_FORMAT");
  std::string names = "ID1\t";
  if (headerGroups) WriteFormat(names, c, *headerGroups);
  Line(out, names);
  Line(out, "END_FORMAT");
  Line(out, "BEGIN_DATA");
  out += rows;
  Line(out, "END_DATA");
  return out;
}

bool ExportDiff(DifferenceStore& d, const DiffExportChoices& c, const QString& windowTitle, QWidget* parent) {
  if (d.LstTest.RowCount() == 0) return false;
  FileRequest req;
  req.title = QStringLiteral("Export Differences");
  req.filter = FileTypes::TextSaveFilter();
  req.name = DefaultFileName(windowTitle);
  req.parent = parent;
  const QString path = Dialogs::instance().SaveFile(req);
  d.wexportfile = path.toStdString();
  if (path.isEmpty()) return false;
  std::string text;
  try {
    text = ExportText(d, c);
  } catch (const NilObjectException&) {
    Dialogs::instance().MsgBox(QString::fromUtf8(kWriteError), parent);
    return false;
  } catch (const OutOfBoundsException&) {
    Dialogs::instance().MsgBox(QString::fromUtf8(kWriteError), parent);
    return false;
  }
  // One atomic save: an earlier file stays whole unless the new one is complete.
  QString error;
  if (!Platform::WriteTextFile(path, QString::fromStdString(text), Platform::LineEnd::CrLf, &error)) {
    Dialogs::instance().MsgBox(Platform::SaveFailedMessage(QString::fromUtf8(kWriteError), error), parent);
    return false;
  }
  return true;
}

}  // namespace DiffExport
