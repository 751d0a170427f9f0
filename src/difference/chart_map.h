#pragma once
// The chart map's own rules, free of widgets: reading a reflective chart
// definition file into patch rectangles, laying the difference window's
// values onto the patches, the four zone limits and their edit rule, the
// numbered window-to-viewport transformations, the chart's place in the
// 3600 x 3600 picture and the patches as a list of shapes to draw.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QIODevice>
#include <QStringList>
#include <QString>

#include "measure/chart_file.h"

class DifferenceStore;

namespace ChartMap {

inline constexpr int kPicSize = 3600;
inline constexpr int kTransformCount = 21;  // indexes 0 to 20

// The loaded chart. Entries 0 to NPatches - 1 of the three arrays carry
// meaning; the arrays only grow, so a smaller second chart leaves the first
// chart's extra rows behind NPatches.
struct Chart {
  std::int64_t NPatches = 0;
  std::vector<std::array<double, 4>> Patches;  // left, top, width, height in chart units
  std::vector<QString> PatchName;
  std::vector<double> Delta;  // -1 = no value
  double ChartSizeH = 0;
  double ChartSizeV = 0;
  // Patches the drawing may read: never more than every array holds.
  std::int64_t DrawableCount() const;
};

enum class ReadStatus { Ok, NotAChart, NotReflective };

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  QStringList messages;     // every message the load showed, in order
  bool cannotOpen = false;  // the file could not be opened (kCannotOpen)
};

// The chart file's own messages (measure/chart_file.h), and the map's storage one.
inline constexpr const char* kNotAChart = ChartFile::kNotAChart;
inline constexpr const char* kNotReflective = ChartFile::kNotReflective;
inline constexpr const char* kCannotOpen = ChartFile::kCannotOpen;
inline constexpr char kNoStorage[] = "** Error ** Unable to allocate storage for chart patches.";

// A patch count beyond this is refused as a storage failure (the reader
// already refuses a chart of more than ChartFile::kMaxRows patches).
inline constexpr std::int64_t kMaxPatches = 1'000'000;

// The label text for a chosen file: its name without a trailing ".txt" (any case).
QString ChartLabelName(const QString& path);

// Reads a chart file into `chart` by the chart file's rules
// (measure/chart_file.h: read a line at a time, a row block without a count
// takes no row, a damaged file is refused naming its line), keeping what the
// map adds: numbers for the sizes and rectangles. The patches are exactly the
// rows read. On a refused file nothing of `chart` changes. Does not lay on
// differences; callers do that after Set_Chart.
ReadResult ReadChart(QIODevice& in, Chart& chart, const QString& fileName = {});
ReadResult ReadChart(const QByteArray& bytes, Chart& chart);
// The file at `path`; kCannotOpen (NotAChart, cannotOpen) when it cannot be read.
ReadResult ReadChartFile(const QString& path, Chart& chart);

// Makes room for `count` patches and sets every one of their values to -1.
// false (with the storage message) when the count cannot be stored.
bool AddPatches(Chart& chart, std::int64_t count, QStringList& messages);

// What the difference window offers a chart: whether its differences are
// computed, its row counts, the pass/fail metric and the value of the metric
// for a test row in displayed order.
struct DifferenceSource {
  bool EnableDiffExport = false;
  std::int64_t ReferenceRows = 0;
  std::int64_t TestRows = 0;
  std::string PassFail;
  std::function<double(const std::string& metric, std::int64_t testRow)> Value;
};

// The difference window as a chart reads it. The differences are kept by
// test row, in the order the list shows its rows (they move with the rows),
// so test row j's value is entry j of the metric's array.
DifferenceSource SourceOf(const DifferenceStore& d);

// What a load laid on: the values, or the first of the reasons it laid none.
enum class LayOutcome { LaidOn, NoDifferences, FewReferences, FewTests, MetricNotShown };

// Patch j gets test row j's value of the pass/fail metric when the
// differences are computed and both lists hold at least NPatches rows;
// otherwise (and for "dCCT") nothing is laid on, and the answer says why.
LayOutcome LayDifferences(Chart& chart, const DifferenceSource& source);

// What the window says of a map left without values, naming the numbers the
// reason turns on; empty when the values were laid on.
QString NoValuesText(LayOutcome outcome, std::int64_t patches, const DifferenceSource& source);

// ---- zones --------------------------------------------------------------------------

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// 0 for d <= 0 (white), else 1 to 5 by the inclusive upper limits.
int ZoneOf(double d, const std::array<double, 4>& limits);
Rgb ZoneColor(int zone);

struct ZoneEdit {
  bool accepted = false;
  QString message;                // the refusal, when not accepted
  std::array<double, 4> limits{}; // the limits after the edit (unchanged when refused)
  std::array<QString, 4> texts{}; // the fields' texts to show ("#0.00"); only changed fields differ
  std::array<bool, 4> changed{};  // which fields get a new text
};

// The edit of field k to the value v, pushing higher limits up by as much.
ZoneEdit EditZoneLimit(const std::array<double, 4>& limits, int k, double v);

// ---- transformations and layout ------------------------------------------------

struct Transforms {
  std::array<std::array<double, 4>, kTransformCount> SL_Window{};
  std::array<std::array<double, 4>, kTransformCount> SL_Viewport{};
  int Set_Window(int index, double xmin, double xmax, double ymin, double ymax);
  int Set_Viewport(int index, double umin, double umax, double vmin, double vmax);
  // Picture coordinates of a world point (picture width and height given).
  void Transform(int index, double x, double y, double& px, double& py, int picW = kPicSize,
                 int picH = kPicSize) const;
};

// The message of a non-zero transformation error code.
QString TransformErrorText(int code);

struct ChartPlacement {
  double Aspect_Ratio_W = 0, Aspect_Ratio_H = 0;
  std::int64_t Pic_Viewport_Xmax = 0, Pic_Viewport_Ymax = 0;
  int windowWidth = 0, windowHeight = 0;  // the window's new size
};

// The chart's place in the picture and the window's new size for a chart of
// w x h units, from the window's design size of W x H pixels. error is the transformation code
// (0 when the chart was set).
struct SetChartResult {
  int error = 0;
  ChartPlacement placement;
};
SetChartResult Set_Chart(Transforms& t, double w, double h, int W, int H);

// The window's size while the user drags it, keeping the chart's proportions.
void ResizeKeepingAspect(double arW, double arH, int& W, int& H);

struct DestRect {
  double x = 0, y = 0, w = 0, h = 0;
};
// Where the chart area goes in a target of gw x gh: stretched over it, or
// when printing its longer side over the page's width or height.
DestRect Destination(std::int64_t xmax, std::int64_t ymax, double gw, double gh, bool printing);

// ---- shapes --------------------------------------------------------------------

struct Shape {
  enum Kind { Fill, ValueLabel, NameLabel } kind;
  double x = 0, y = 0, w = 0, h = 0;  // Fill: rectangle; labels: anchor in x, y
  Rgb colour{255, 255, 255};
  QString text;
  double size = 0;  // labels: text size in picture pixels
  bool bold = false;
};

// The patches in drawing order: every patch's filled rectangle first, then
// the value labels (for values of 0 or more), then the name labels, so that
// no later patch covers a label running past its own. Labels are at least
// minTextPx picture pixels: what shows legibly at the scale the picture is
// shown at (0 on paper and in picture files).
std::vector<Shape> ComposePatches(const Chart& chart, const Transforms& t, const std::array<double, 4>& limits,
                                  double onePoint, double minTextPx = 0);

}  // namespace ChartMap
