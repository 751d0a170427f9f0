// The CGATS.17, MeasureTool, data-only and in-camera writers. The CGATS-style
// files (CGATS.17, in-camera) are written with "." whatever the system's
// decimal character: other programs misread a comma there. MeasureTool and
// data-only files are written in the system's number format, as the text
// exports are, and this program's readers take either character.
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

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

// Shown by ExportCGATS17 when its type filter keeps no row. It is decoded with fromLatin1 there,
// so the wording has to stay within Latin-1.
const char* const kNoCgatsSpecimens =
    "CGATS.17 files are for reflective or transmissive data only. There were no reflective or transmissive "
    "specimens in the collection so the file will not be created.";

namespace {
const QString kTab = QStringLiteral("\t");
// Lines end in CR LF on whatever system the export runs. The row loops that build a std::string
// spell the same two characters out, so a change here has to be made there too.
const QString kEol = QStringLiteral("\r\n");

// The hook is optional: a caller with no dialog to hide leaves it unset.
void Hide(const ExportHooks& h) {
  if (h.hideDialog) h.hideDialog();
}

// Runs a writer; a missing object or an index outside the store ends the
// export with its message, nothing written.
template <class F>
void Guarded(F&& f) {
  // Just these two exception types become a message; anything else passes through to the writer's
  // caller. A return inside the callable leaves that callable alone, which is how the writers
  // below stop early.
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
      // Indices are kept rather than specimens, in the order RowsToExport gives them. Types 3 and
      // 4 are the ones this format takes; other types are dropped without a word as long as one
      // row remains.
      if (s.Type == 3 || s.Type == 4) rows.push_back(k);
    }
    // Tested before the file prompt, so nobody is asked to name a file that will not be created.
    // It also makes rows.front() valid further down.
    if (rows.empty()) {
      Dialogs::instance().MsgBox(QString::fromLatin1(kNoCgatsSpecimens));
      return;
    }
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    // The first kept row speaks for the whole file: its instrument, geometry and illuminant go
    // into the header, and its count, start and step set the spectral columns.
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
    // An index other than 0 or 1 writes no observer line at all.
    if (w.observerindex == 0) t += QStringLiteral("WEIGHTING_FUNCTION\t\"OBSERVER,2 degree\"") + kEol;
    if (w.observerindex == 1) t += QStringLiteral("WEIGHTING_FUNCTION\t\"OBSERVER,10 degree\"") + kEol;
    const QString illum = Exchange::IlluminantName(w.illuminantindex);
    if (!illum.isEmpty()) t += QStringLiteral("WEIGHTING_FUNCTION\t\"ILLUMINANT,") + illum + QStringLiteral("\"") + kEol;

    // Has to agree with the names and the row values below. With XYZ, Lab and 31 spectral pairs it
    // is 1 + 3 + 3 + 62 = 69. Each option adds its own columns even when another option has
    // already written the same quantity, so Lab together with LabCh repeats LAB_L, LAB_A and
    // LAB_B.
    std::int64_t fields = 1 + (withXYZ ? 3 : 0) + (withxyY ? 3 : 0) + (withLab ? 3 : 0) + (withLCHab ? 3 : 0) +
                          (withLabCh ? 5 : 0) + 2 * pairs;
    t += QStringLiteral("NUMBER_OF_FIELDS\t") + QString::number(fields) + kEol;
    t += QStringLiteral("BEGIN_DATA_FORMAT") + kEol;
    // The groups stand in the same order as the add calls in the row loop; moving one here without
    // the other would put values under the wrong heading. Each name carries its own trailing tab,
    // and so does each value, so both kinds of line end in a tab.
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
    // The row loop skips nothing, so the size of the filtered list is the final count and can be
    // written ahead of the data.
    t += QStringLiteral("NUMBER_OF_SETS\t") + QString::number(rows.size()) + kEol;
    t += QStringLiteral("BEGIN_DATA") + kEol;

    const std::int64_t S = first.DataStart, D = first.DataInc;
    // A row's bytes are made in one buffer that keeps its room from row to
    // row; each mask is read once, and a column's wavelength is the same
    // text in every row.
    const Platform::MaskFormat two = Exchange::NumMask(u"#0.00"), signedTwo = Exchange::NumMask(u"-#0.00"),
                               five = Exchange::NumMask(u"0.00000"), decimal = Exchange::NumMask(u"0.000000"),
                               percent = Exchange::NumMask(u"##0.0000");
    // The size cast relies on pairs having been clamped to 0 or more; a negative count would turn
    // into a huge size.
    std::vector<std::string> wavelengths(static_cast<std::size_t>(pairs));
    // With a start of 400 and a step of 10, entry 3 is "430" and its tab.
    for (std::int64_t i = 0; i < pairs; ++i)
      wavelengths[static_cast<std::size_t>(i)] = Num(static_cast<double>(S + i * D), "###").toStdString() + '\t';
    // Built from the header's columns, then handed each row after it is written; FinishExport
    // receives it at the end together with the path.
    Exchange::ColumnsFit fit(S, D, pairs);
    DoubleArray scratch;  // grids the collection let go are made for the row alone
    std::string r;
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    out.Put(t);
    for (std::int64_t k : rows) {
      const Specimen& s = SpecimenAt(w, k);
      // The grid may refer to scratch, which the next row fills again, so it must not be kept
      // beyond this pass.
      const DoubleArray& grid = s.Data1nm.Values(scratch);
      r.clear();
      Exchange::AppendQuoted(r, s.Id1);
      r += '\t';
      auto add = [&r](double v, const Platform::MaskFormat& mask) {
        mask.AppendUtf8(r, v);
        r += '\t';
      };
      // The comma operator keeps the three calls under the one if and runs them left to right,
      // which fixes the column order.
      if (withXYZ) add(s.Xt, two), add(s.Yt, two), add(s.Zt, two);
      if (withxyY) add(s.xc, five), add(s.yc, five), add(s.Yt, two);
      if (withLab) add(s.Lstar, two), add(s.astar, signedTwo), add(s.bstar, signedTwo);
      if (withLCHab) add(s.Lstar, two), add(s.Cstarab, two), add(s.hab, two);
      if (withLabCh)
        add(s.Lstar, two), add(s.astar, signedTwo), add(s.bstar, signedTwo), add(s.Cstarab, two), add(s.hab, two);
      for (std::int64_t i = 0; i < pairs; ++i) {
        r += wavelengths[static_cast<std::size_t>(i)];
        // Looked up by wavelength, not by position: a row with another start or step is still
        // asked for the header's wavelengths.
        const double v = Exchange::SpectralColumnValue(s, grid, false, S + i * D);
        // Must follow the same flag as the heading: 0.4567 goes out as 0.456700 under SPECTRAL_DEC
        // and as 45.6700 under SPECTRAL_PCT.
        if (asDecimal)
          add(v, decimal);
        else
          add(v * 100.0, percent);
      }
      r += "\r\n";
      out.Put(std::string_view(r));
      out.Written();
      fit.Row(s);
    }
    out.Put(QStringLiteral("END_DATA") + kEol);
    Exchange::FinishExport(out, fit, path);
  });
}

void ExportMeasureTool(CollectionStore& w, const ExportHooks& h, bool all, bool relative) {
  Hide(h);
  Guarded([&] {
    std::vector<std::int64_t> rows;
    for (std::int64_t k : Exchange::RowsToExport(w, all))
      if (SpecimenAt(w, k).Type == 3) rows.push_back(k);
    // Unlike the CGATS.17 export, this one ends silently when no row of type 3 is left.
    if (rows.empty()) return;
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    const Specimen& first = SpecimenAt(w, rows.front());
    // Columns are 10 nm apart whatever the specimen's own step. A range of 380 to 730 gives 350 /
    // 10 + 1 = 36 columns; 380 to 735 gives 36.5, cut to 36, so the last column stays at 730. An
    // end far enough below the start is clamped to none.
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
    // The two extra fields are SampleID and SAMPLE_NAME, so 36 wavelengths make 38.
    t += QStringLiteral("NUMBER_OF_FIELDS\t") + Num(static_cast<double>(n + 2), "###") + kEol;
    t += QStringLiteral("BEGIN_DATA_FORMAT") + kEol;
    // Here the tab goes before each further column, in the names and in the rows alike, so no line
    // ends in a tab.
    QString names = QStringLiteral("SampleID\tSAMPLE_NAME");
    for (std::int64_t k = 0; k < n; ++k)
      names += QStringLiteral("\tnm") + Num(static_cast<double>(first.DataStart + 10 * k), "###");
    t += names + kEol;
    t += QStringLiteral("END_DATA_FORMAT") + kEol;
    t += QStringLiteral("NUMBER_OF_SETS\t") + QString::number(rows.size()) + kEol;
    t += QStringLiteral("BEGIN_DATA") + kEol;
    // SampleID counts the written rows from 1; it is not the specimen's index in the collection.
    std::int64_t number = 1;
    // MeasureTool reads its values in the system's number format, unlike CGATS.
    const Platform::MaskFormat value(u"0.000000");
    Exchange::ColumnsFit fit(first.DataStart, 10, n);
    DoubleArray scratch;  // grids the collection let go are made for the row alone
    std::string r;        // keeps its room from row to row
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    out.Put(t);
    for (std::int64_t idx : rows) {
      const Specimen& s = SpecimenAt(w, idx);
      // The same flag goes to SpectralColumnValue below, so the array and the way it is read stay
      // matched.
      const DoubleArray& grid = relative ? s.Data1nmRel : s.Data1nm.Values(scratch);
      r.clear();
      r += std::to_string(number++);
      r += '\t';
      Exchange::AppendQuoted(r, s.Id1);
      for (std::int64_t k = 0; k < n; ++k) {
        r += '\t';
        value.AppendUtf8(r, Exchange::SpectralColumnValue(s, grid, relative, first.DataStart + 10 * k));
      }
      r += "\r\n";
      out.Put(std::string_view(r));
      out.Written();
      fit.Row(s);
    }
    out.Put(QStringLiteral("END_DATA") + kEol);
    Exchange::FinishExport(out, fit, path);
  });
}

void ExportDataOnly(CollectionStore& w, const ExportHooks& h, bool all) {
  Guarded([&] {
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    // No type filter here: every row RowsToExport returns is written.
    const std::vector<std::int64_t> rows = Exchange::RowsToExport(w, all);
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    // The formatter's text as it stands, in the system's number format.
    const Platform::MaskFormat wavelength(u"000"), value(u"0.00000000E+");
    QString t;
    for (std::int64_t k : rows) {
      const Specimen& s = SpecimenAt(w, k);
      // Each specimen walks its own start and step, since this format has no shared header. A
      // start of 380 and a step of 10 give 380, 390, 400 and so on.
      std::int64_t wl = s.DataStart;
      // Without this, each Put would write the earlier specimens again.
      t.resize(0);
      // The smaller of the stated count and the stored values keeps the index inside DataOriginal.
      const std::int64_t n = std::min<std::int64_t>(s.NumData, s.DataOriginal.Count());
      for (std::int64_t j = 0; j < n; ++j) {
        t += wavelength.Text(static_cast<double>(wl)) + kTab + value.Text(s.DataOriginal(j)) + kEol;
        wl += s.DataInc;
      }
      // The blank line depends on gnspec, not on how many rows are exported, so a single row taken
      // from a larger collection is followed by one too.
      if (w.gnspec > 1) t += kEol;
      out.Put(t);
      out.Written();
    }
    // No ColumnsFit is passed, because the rows share no columns to be checked against.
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
      // The clamped count is used for both NUMBER_OF_SETS and the loop, so the header matches the
      // pairs that follow.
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
      // One record per file: the first row of type 0 is written and later ones are left out.
      break;
    }
    t += QStringLiteral("END_DATA") + kEol + QStringLiteral("END_RECORD") + kEol;
    // The record is short enough to be built whole in t and handed over in one call, without the
    // row-by-row output of the other writers.
    Exchange::WriteExport(path, t);
  });
}

}  // namespace CgatsExchange
