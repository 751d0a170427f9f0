// The CGATS.17, MeasureTool, data-only and in-camera writers. The CGATS-style
// files (CGATS.17, in-camera) are written with "." whatever the system's
// decimal character: other programs misread a comma there. MeasureTool and
// data-only files are written in the system's number format, as the text
// exports are, and this program's readers take either character.
#include <algorithm>
#include <exception>

#include "exchange/cgats_exchange.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/number_format.h"

using Exchange::ExportFailed;
using Exchange::ExportHooks;
using Exchange::Num;
using Exchange::Quoted;
using Exchange::SpecimenAt;

namespace CgatsExchange {

const char* const kNoCgatsSpecimens =
    "CGATS.17 files are for reflective or transmissive data only. There were no reflective or transmissive "
    "specimens in the collection so the file will not be created.";

namespace {
const QString kTab = QStringLiteral("\t");
const QString kEol = QStringLiteral("\r\n");

void Hide(const ExportHooks& h) {
  if (h.hideDialog) h.hideDialog();
}

// A grid value at a wavelength, 0 off the 1 nm grid.
double GridValue(const DoubleArray& a, std::int64_t wavelength) {
  const std::int64_t i = wavelength - 380;
  return i >= 0 && i <= 400 ? a(i) : 0.0;
}

// Runs a writer; a missing object or an index outside the store ends the
// export with its message, nothing written.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const NilObjectException& e) {
    ExportFailed(QString::fromUtf8(e.what()));
  } catch (const OutOfBoundsException& e) {
    ExportFailed(QString::fromUtf8(e.what()));
  }
}
}  // namespace

void ExportCGATS17(CollectionStore& w, const ExportHooks& h, bool exportAll, bool asDecimal, bool withSpectrum,
                   bool withXYZ, bool withxyY, bool withLab, bool withLCHab, bool withLabCh) {
  Hide(h);
  Guarded([&] {
    std::vector<std::int64_t> rows;
    for (std::int64_t k : Exchange::RowsToExport(w, exportAll)) {
      const Specimen& s = SpecimenAt(w, k);
      if (s.Type == 3 || s.Type == 4) rows.push_back(k);
    }
    if (rows.empty()) {
      Dialogs::instance().MsgBox(QString::fromLatin1(kNoCgatsSpecimens));
      return;
    }
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    const Specimen& first = SpecimenAt(w, rows.front());
    // The pairs of every row follow the header's count, so each row holds as
    // many fields as the field-name line names.
    const std::int64_t pairs = withSpectrum ? std::clamp<std::int64_t>(first.NumData, 0, 401) : 0;

    QString t;
    t += QStringLiteral("CGATS.17") + kEol;
    t += QStringLiteral("ORIGINATOR\t") + Quoted(h.originator) + kEol;
    if (!h.description.isEmpty()) t += QStringLiteral("FILE_DESCRIPTOR\t") + Quoted(h.description) + kEol;
    t += QStringLiteral("CREATED\t") + Quoted(h.created.isEmpty() ? Exchange::TodayIso() : h.created) + kEol;
    if (!h.manufacturer.isEmpty()) t += QStringLiteral("MANUFACTURER\t") + Quoted(h.manufacturer) + kEol;
    if (!h.prodDate.isEmpty()) t += QStringLiteral("PROD_DATE\t") + Quoted(h.prodDate) + kEol;
    t += QStringLiteral("INSTRUMENTATION\t") + Quoted(first.Instrument) + kEol;
    t += QStringLiteral("MEASUREMENT_GEOMETRY\t") + Quoted(first.Geometry) + kEol;
    t += QStringLiteral("MEASUREMENT_SOURCE\t") + Quoted(first.InstrIlluminant) + kEol;
    if (w.observerindex == 0) t += QStringLiteral("WEIGHTING_FUNCTION\t\"OBSERVER,2 degree\"") + kEol;
    if (w.observerindex == 1) t += QStringLiteral("WEIGHTING_FUNCTION\t\"OBSERVER,10 degree\"") + kEol;
    const QString illum = Exchange::IlluminantName(w.illuminantindex);
    if (!illum.isEmpty()) t += QStringLiteral("WEIGHTING_FUNCTION\t\"ILLUMINANT,") + illum + QStringLiteral("\"") + kEol;

    std::int64_t fields = 1 + (withXYZ ? 3 : 0) + (withxyY ? 3 : 0) + (withLab ? 3 : 0) + (withLCHab ? 3 : 0) +
                          (withLabCh ? 5 : 0) + 2 * pairs;
    t += QStringLiteral("NUMBER_OF_FIELDS\t") + QString::number(fields) + kEol;
    t += QStringLiteral("BEGIN_DATA_FORMAT") + kEol;
    QString names = QStringLiteral("SAMPLE_ID\t");
    if (withXYZ) names += QStringLiteral("XYZ_X\tXYZ_Y\tXYZ_Z\t");
    if (withxyY) names += QStringLiteral("XYY_X\tXYY_Y\tXYY_CAPY\t");
    if (withLab) names += QStringLiteral("LAB_L\tLAB_A\tLAB_B\t");
    if (withLCHab) names += QStringLiteral("LAB_L\tLAB_C\tLAB_H\t");
    if (withLabCh) names += QStringLiteral("LAB_L\tLAB_A\tLAB_B\tLAB_C\tLAB_H\t");
    const QString pair = asDecimal ? QStringLiteral("SPECTRAL_NM\tSPECTRAL_DEC\t") : QStringLiteral("SPECTRAL_NM\tSPECTRAL_PCT\t");
    for (std::int64_t i = 0; i < pairs; ++i) names += pair;
    t += names + kEol;
    t += QStringLiteral("END_DATA_FORMAT") + kEol;
    t += QStringLiteral("NUMBER_OF_SETS\t") + QString::number(rows.size()) + kEol;
    t += QStringLiteral("BEGIN_DATA") + kEol;

    const std::int64_t S = first.DataStart, D = first.DataInc;
    DoubleArray scratch;  // grids the collection let go are made for the row alone
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    out.Put(t);
    for (std::int64_t k : rows) {
      const Specimen& s = SpecimenAt(w, k);
      const DoubleArray& grid = s.Data1nm.Values(scratch);
      QString r = Quoted(s.Id1) + kTab;
      auto add = [&](double v, const char* mask) { r += Num(v, mask) + kTab; };
      if (withXYZ) add(s.Xt, "#0.00"), add(s.Yt, "#0.00"), add(s.Zt, "#0.00");
      if (withxyY) add(s.xc, "0.00000"), add(s.yc, "0.00000"), add(s.Yt, "#0.00");
      if (withLab) add(s.Lstar, "#0.00"), add(s.astar, "-#0.00"), add(s.bstar, "-#0.00");
      if (withLCHab) add(s.Lstar, "#0.00"), add(s.Cstarab, "#0.00"), add(s.hab, "#0.00");
      if (withLabCh)
        add(s.Lstar, "#0.00"), add(s.astar, "-#0.00"), add(s.bstar, "-#0.00"), add(s.Cstarab, "#0.00"),
            add(s.hab, "#0.00");
      for (std::int64_t i = 0; i < pairs; ++i) {
        const std::int64_t wl = S + i * D;
        const double v = GridValue(grid, wl);
        r += Num(static_cast<double>(wl), "###") + kTab +
             (asDecimal ? Num(v, "0.000000") : Num(v * 100.0, "##0.0000")) + kTab;
      }
      out.Put(r + kEol);
      out.Written();
    }
    out.Put(QStringLiteral("END_DATA") + kEol);
    Exchange::FinishExport(out);
  });
}

void ExportMeasureTool(CollectionStore& w, const ExportHooks& h, bool all, bool relative) {
  Hide(h);
  Guarded([&] {
    std::vector<std::int64_t> rows;
    for (std::int64_t k : Exchange::RowsToExport(w, all))
      if (SpecimenAt(w, k).Type == 3) rows.push_back(k);
    if (rows.empty()) return;
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    const Specimen& first = SpecimenAt(w, rows.front());
    const std::int64_t n = std::clamp<std::int64_t>(
        Platform::TruncToInt64(static_cast<double>(first.DataEnd - first.DataStart) / 10.0 + 1.0), 0, 401);

    QString t;
    t += QStringLiteral("LGOROWLENGTH\t1") + kEol;
    t += QStringLiteral("Measurement_mode\t\"patch\"") + kEol;
    t += QStringLiteral("CREATED\t") + Quoted(Exchange::TodayMdy()) + kEol;
    t += QStringLiteral("INSTRUMENTATION\t") + Quoted(first.Instrument) + kEol;
    t += QStringLiteral("MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"") + kEol;
    t += QStringLiteral("ILLUMINATION_NAME\t\"D50\"") + kEol;
    t += QStringLiteral("OBSERVER_ANGLE\t\"2\"") + kEol;
    t += QStringLiteral("KEYWORD\t\"SampleID\"") + kEol;
    t += QStringLiteral("KEYWORD\t\"SAMPLE_NAME\"") + kEol;
    t += QStringLiteral("NUMBER_OF_FIELDS\t") + Num(static_cast<double>(n + 2), "###") + kEol;
    t += QStringLiteral("BEGIN_DATA_FORMAT") + kEol;
    QString names = QStringLiteral("SampleID\tSAMPLE_NAME");
    for (std::int64_t k = 0; k < n; ++k)
      names += QStringLiteral("\tnm") + Num(static_cast<double>(first.DataStart + 10 * k), "###");
    t += names + kEol;
    t += QStringLiteral("END_DATA_FORMAT") + kEol;
    t += QStringLiteral("NUMBER_OF_SETS\t") + QString::number(rows.size()) + kEol;
    t += QStringLiteral("BEGIN_DATA") + kEol;
    std::int64_t number = 1;
    DoubleArray scratch;  // grids the collection let go are made for the row alone
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    out.Put(t);
    for (std::int64_t idx : rows) {
      const Specimen& s = SpecimenAt(w, idx);
      const DoubleArray& grid = relative ? s.Data1nmRel : s.Data1nm.Values(scratch);
      QString r = QString::number(number++) + kTab + Quoted(s.Id1);
      for (std::int64_t k = 0; k < n; ++k)
        // MeasureTool reads its values in the system's number format, unlike CGATS.
        r += kTab + Platform::Format(GridValue(grid, first.DataStart + 10 * k), u"0.000000");
      out.Put(r + kEol);
      out.Written();
    }
    out.Put(QStringLiteral("END_DATA") + kEol);
    Exchange::FinishExport(out);
  });
}

void ExportDataOnly(CollectionStore& w, const ExportHooks& h, bool all) {
  Guarded([&] {
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    const std::vector<std::int64_t> rows = Exchange::RowsToExport(w, all);
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    // The formatter's text as it stands, in the system's number format.
    const Platform::MaskFormat wavelength(u"000"), value(u"0.00000000E+");
    QString t;
    for (std::int64_t k : rows) {
      const Specimen& s = SpecimenAt(w, k);
      std::int64_t wl = s.DataStart;
      t.resize(0);
      const std::int64_t n = std::min<std::int64_t>(s.NumData, s.DataOriginal.Count());
      for (std::int64_t j = 0; j < n; ++j) {
        t += wavelength.Text(static_cast<double>(wl)) + kTab + value.Text(s.DataOriginal(j)) + kEol;
        wl += s.DataInc;
      }
      if (w.gnspec > 1) t += kEol;
      out.Put(t);
      out.Written();
    }
    Exchange::FinishExport(out);
  });
}

void ExportInCamera(CollectionStore& w, const ExportHooks& h) {
  Hide(h);
  if (w.gnspec <= 0) return;
  Guarded([&] {
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    QString t = QStringLiteral("BEGIN_RECORD") + kEol;
    for (std::int64_t k : Exchange::RowsToExport(w, false)) {
      const Specimen& s = SpecimenAt(w, k);
      if (s.Type != 0) continue;
      const std::int64_t n = std::clamp<std::int64_t>(s.NumData, 0, s.DataOriginal.Count());
      t += QStringLiteral("SPECIMEN_ID1\t") + Quoted(s.Id1) + kEol;
      t += QStringLiteral("BEGIN_DATA_FORMAT") + kEol;
      t += QStringLiteral("SPECTRAL_NM\tSPECTRAL_RM") + kEol;
      t += QStringLiteral("END_DATA_FORMAT") + kEol;
      t += QStringLiteral("NUMBER_OF_SETS\t") + Num(static_cast<double>(n), "###") + kEol;
      t += QStringLiteral("BEGIN_DATA") + kEol;
      std::int64_t wl = s.DataStart;
      for (std::int64_t j = 0; j < n; ++j) {
        t += Num(static_cast<double>(wl), "000") + kTab + Num(s.DataOriginal(j), "0.000000E+") + kEol;
        wl += s.DataInc;
      }
      break;
    }
    t += QStringLiteral("END_DATA") + kEol + QStringLiteral("END_RECORD") + kEol;
    Exchange::WriteExport(path, t);
  });
}

}  // namespace CgatsExchange
