#pragma once
// The differences export: a tab-delimited text file of the difference
// window's tests, their differences from their references and the verdict of
// each difference, under a header of statistics and thresholds. Nothing in
// the program reads it back.
//
// Widget-free: everything works on the window's model (DifferenceStore).
// The writers append whole lines (CR LF included) to a text in memory; the
// export writes that text in one atomic save, so a failure never leaves half
// a file in place of an earlier one.
#include <array>
#include <cstdint>
#include <string>

#include <QString>

class DifferenceStore;
class QWidget;

// What the "Export Differences" dialog chose: all or the selected tests, and
// the quantities. Each member is named after the control that sets it.
struct DiffExportChoices {
  bool RdoAll = true;
  bool ChkdE1976 = true, ChkdE1994 = false, ChkdECMC = false, ChkdE2000 = false;
  bool ChkSpectrum = false;
  bool ChkXYZ = false, ChkxyY = false, ChkSpectralSum = false;
  bool ChkLab = true, ChkLCHab = false, ChkLabCh = false;
  bool ChkLuv = false, ChkLChuv = false, ChkLuvChs = false;
  bool ChkJCh = false, ChkJab = false, ChkJChab = false;
  bool ChkICCT = false;
  bool ChkStatusV = false, ChkISO1 = false, ChkISO2 = false;
  bool ChkStatusA = false, ChkStatusE = false, ChkStatusI = false, ChkStatusM = false, ChkStatusT = false;

  // The 27 choices in the dialog's reading order (RdoAll first, ChkStatusT last).
  static constexpr std::size_t kCount = 27;
  std::array<bool, kCount> ToList() const;
  static DiffExportChoices FromList(const std::array<bool, kCount>& list);
  // Every choice off, RdoAll included.
  static DiffExportChoices None();
  bool operator==(const DiffExportChoices&) const = default;
};

namespace DiffExport {

// The default file name: the window's title followed by "_Diff.txt".
QString DefaultFileName(const QString& windowTitle);

// ---- Writers by specimen type (each appends to `out`) ---------------------------
// Threshold lines of the chosen groups: key, TAB, threshold, CR LF.
void Write_Emissive_Light_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c);
void Write_Emissive_Monitor_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c);
void Write_Reflective_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c);
void Write_Transmissive_Thresholds(std::string& out, const DifferenceStore& d, const DiffExportChoices& c);
// Field names of the chosen groups, each followed by a TAB; no line end.
void Write_Emissive_Light_Format(std::string& out, const DiffExportChoices& c);
void Write_Emissive_Monitor_Format(std::string& out, const DiffExportChoices& c);
void Write_Reflective_Format(std::string& out, const DiffExportChoices& c);
void Write_Transmissive_Format(std::string& out, const DiffExportChoices& c);
// One data row of the test in list row `row`: Id1, then TAB, value, TAB,
// "Pass"/"Fail" per chosen column, then CR LF. The specimen is found through
// the row's hidden store index and the differences are the row's own entries
// (the per-test arrays follow the rows). A row whose test has no reference or
// a reference of another type has no differences: its columns stay empty; so
// do the colour temperature columns of a pair without two colour temperatures.
void Write_Emissive_Light_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                      const DiffExportChoices& c);
void Write_Emissive_Monitor_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                        const DiffExportChoices& c);
void Write_Reflective_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                  const DiffExportChoices& c);
void Write_Transmissive_Differences(std::string& out, const DifferenceStore& d, std::int64_t row,
                                    const DiffExportChoices& c);

// The whole file as text (UTF-8, CR LF). Throws NilObjectException or
// OutOfBoundsException when the model does not hold what its lists name.
std::string ExportText(const DifferenceStore& d, const DiffExportChoices& c);

// The export: nothing without test rows; asks for the file (remembered in
// d.wexportfile, empty when cancelled), then writes it whole. A failure shows
// "Error writing to the difference export file." and leaves any earlier file
// as it was. Returns true when a file was written.
bool ExportDiff(DifferenceStore& d, const DiffExportChoices& c, const QString& windowTitle,
                QWidget* parent = nullptr);

inline constexpr const char* kWriteError = "Error writing to the difference export file.";

}  // namespace DiffExport
