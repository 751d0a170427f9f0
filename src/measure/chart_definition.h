#pragma once
// The rules of the three chart definition windows, free of widgets: patch
// names, the rectangular grid, the chart-size rule, the moves of the patch
// list's in-place editor, the to-scale preview, and for display charts the
// levels, the 1D colours, RGB names, the digit counts offered and the swatch.
// The windows read their fields as text and hand them here.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "colour/picture.h"
#include "measure/chart_file.h"

namespace ChartDefinition {

// ---- naming ---------------------------------------------------------------------------

// The separator a separator box's text stands for: "-", "_", "space" (one
// blank), "none" (nothing), or any other text as typed.
QString SeparatorFromText(const QString& text);

// prefix + separator + the number text read as a number, written with at
// least `digits` digits (zeros on the left; more digits are kept). A digit
// count outside 1 to 5 gives no id.
std::optional<QString> PatchId(const QString& prefix, const QString& separator, const QString& numberText,
                               int digits);

// ---- reflective and transmissive charts -------------------------------------------------

// The longest patch list a grid may make: the most patches a chart file
// holds, so every chart the windows make reads back.
inline constexpr std::int64_t kMaxPatches = ChartFile::kMaxRows;
inline constexpr char kTooManyPatches[] =
    "This grid would give the chart more than 10,000 patches. No patches were added.";

// The eight fields of the "Rectangular" page, as typed.
struct GridFields {
  QString numH, numV;      // patches across and down (whole parts)
  QString spaceH, spaceV;  // gaps between neighbours
  QString sizeW, sizeH;    // patch size (their texts are copied into the cells)
  QString ulX, ulY;        // upper-left corner of the first patch
};

struct GridPatch {
  std::int64_t number = 0;  // the running number of its id
  QString left, top;        // the general number-to-text conversion
};

enum class GridStatus { Ok, Refused, TooMany };

struct Grid {
  GridStatus status = GridStatus::Refused;
  std::vector<GridPatch> patches;  // in numbering order
  QString problem;                 // the message when nothing was made
};

// The grid's patches numbered from `start`, by rows or by columns; Refused,
// nothing made and the first field at fault named, unless nH > 0, nV > 0,
// x1 >= 0, y1 >= 0, the patches follow the patch rule of every chart reader
// (ChartFile::CheckPatchRect: a size of 0 makes a patch no reader takes),
// gH >= 0 and gV >= 0; TooMany (kTooManyPatches) when the list of `existing`
// patches would grow past kMaxPatches.
Grid MakeGrid(const GridFields& fields, bool byRows, std::int64_t start, std::int64_t existing);

// Why the "Arbitrary" page's patch (its location and size fields as typed)
// breaks the patch rule, naming the field; empty when it can be added.
QString ArbitraryPatchProblem(const QString& x, const QString& y, const QString& h, const QString& v);

// The chart-size rule: a size counts as defined when its text reads as a
// number greater than 0 (ChartFile::IsChartSize, the rule of every reader).
bool SizeDefined(const QString& text);

// The in-place editor's next cell after Tab or Return in (row, column) of a
// list of `rows` rows.
enum class EditKey { Tab, Return };
struct Cell {
  int row = 0, column = 0;
  bool operator==(const Cell&) const = default;
};
Cell NextEditorCell(Cell at, int rows, EditKey key);

// The preview of a chart of W x H units on a canvas of cw x ch pixels: one
// scale for both axes that keeps the chart's right and bottom edges on the
// canvas, and every patch (left, top, width, height in chart units) as a
// pixel rectangle. With a width or height not above 0 nothing is drawn.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};
struct Preview {
  bool drawn = false;
  double scale = 0;
  PixelRect outline;
  std::vector<PixelRect> patches;
};
Preview PreviewGeometry(int cw, int ch, double W, double H, const std::vector<std::array<double, 4>>& patches);

// ---- display charts -----------------------------------------------------------------------

inline constexpr int kMinSamples = 2;
inline constexpr int kMaxSamples = 17;

// The n levels 0 ... 255 of a set with n samples per dimension (halves round up).
std::vector<int> Levels(int n);
// The samples count a "+" press takes from the samples field's text, when it
// lies in 2 to 17 (a count that skipped the field's own check is bounded here).
std::optional<int> SamplesForSet(const QString& samplesText);

// The channels of a 1D set's level for the colour item chosen (0 "White",
// 1 "Red", ..., 6 "Yellow").
inline const QStringList kSetColours{"White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"};
std::array<int, 3> SetColour(int item, int level);
// The light tint of the samples field for the colour item.
std::array<int, 3> SamplesTint(int item);

// R000<sepRG>G000<sepGB>B000: every value with three digits.
QString RgbName(std::int64_t r, std::int64_t g, std::int64_t b, const QString& sepRG, const QString& sepGB);

// The digit counts offered for a samples field's text: those that fit the
// size of the 3D set.
QStringList DigitItems(const QString& samplesText);

// The 20 x 11 swatch of a patch row outlined in black; values outside 0 to
// 255 are clamped for the drawing only.
Picture Swatch(std::int64_t r, std::int64_t g, std::int64_t b);

}  // namespace ChartDefinition
