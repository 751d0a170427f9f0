#pragma once
// The arithmetic of the 2D graph, kept apart from any drawing so it can be
// checked with tables of cases: window-to-viewport mappings, clipping, the
// runs of tick, grid and label positions of the three scale types, and the
// arrowhead geometry. No Qt here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GraphMath {

// u = vMinH + (vMaxH - vMinH) * (x - wMinH) / (wMaxH - wMinH), likewise v; writes
// nothing when the window has zero width or height.
void WindowToViewport2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV, double vMinH,
                        double vMaxH, double vMinV, double vMaxV, double& u, double& v);
// The inverse; writes nothing when the viewport has zero width or height.
void ViewportToWindow2D(double u, double v, double wMinH, double wMaxH, double wMinV, double wMaxV, double vMinH,
                        double vMaxH, double vMinV, double vMaxV, double& x, double& y);
// One axis; writes nothing when wMax equals wMin.
void MapWnToVp1D(double x, double wMin, double wMax, double vMin, double vMax, double& r);

// Bounds included; NaN gives false.
bool ClipPoint2D(double x, double y, double minH, double maxH, double minV, double maxV);
// Cohen-Sutherland with region codes left 1, right 2, below 4, above 8; moves
// the start point first, testing above, below, right, left. The outputs hold
// the end points as last clipped, in both outcomes.
bool ClipLine2D(double x1, double y1, double x2, double y2, double minH, double maxH, double minV, double maxV,
                double& cx1, double& cy1, double& cx2, double& cy2);

// The stepping rule of ticks, grid lines and labels: from Ceil(min / s) * s by
// repeated addition of s while at most max (at least max for a negative s).
// Returns nothing for a step or range that could not end the run (zero or
// non-finite step, non-finite ends, or far more positions than a page holds).
std::vector<double> StepValues(double min, double max, double step);
// w is major for d when w - Floor(w / d) * d is exactly 0.
bool IsMajor(double w, double d);

struct Tick {
  double Value;  // world position
  bool Major;
};
// Ticks of a linear or dot scale: every minor division, major by IsMajor.
std::vector<Tick> LinearTicks(double min, double max, double divMinor, double divMajor);
// Ticks of a log scale (world values are exponents): 1..10 times each power
// of ten within the range, a decade inside the range appearing twice.
std::vector<Tick> LogTicks(double min, double max, double divMajor);
// Grid positions: every major division of a linear scale; the decades of a log scale.
std::vector<double> LinearGrid(double min, double max, double divMajor);
std::vector<double> LogGrid(double min, double max);

struct LabelValue {
  double Position;  // world position of the label
  double Value;     // the number it shows
};
std::vector<LabelValue> LinearLabels(double min, double max, double divMajor);
// The number mask of the labels of a linear scale: one form for the whole
// axis, in which every label is distinct and reads as its value, however
// fine the step against the labels' size. Plain
// decimals ("0", "0.0", "0.00"...) with as few places as show every label
// exactly, within a place or two of the step (for steps no short decimal
// writes: places enough that a label is off by at most a twentieth of the
// step); the exponent form ("0.00e-0") when the largest label is below 0.001
// or from a million up.
std::string LinearLabelMask(double min, double max, double divMajor);
// Decades and their fives, decade first.
std::vector<LabelValue> LogLabels(double min, double max);
struct DotLabel {
  double Position;
  std::int64_t Index;  // point of the first data group
};
// Positions as the linear labels, with an index rising by 1 from the first
// position truncated; indexes outside 0..pointCount-1 are left out.
std::vector<DotLabel> DotLabels(double min, double max, double divMajor, std::int64_t pointCount);

// Labels that would run into each other are thinned: the smallest k of 1, 2,
// 5, 10, 20, 50, ... (so the labels left keep to round multiples of the
// step) such that every k-th label, from the first, keeps `gap` clear of the
// next one shown. centres: label centres along the axis, in order; extents:
// each label's length along the axis. 1 when they all fit (or there are
// none); the count when no two fit (the first alone).
std::int64_t LabelStride(const std::vector<double>& centres, const std::vector<double>& extents, double gap);

// A text's box on the picture (pixels, y downwards).
struct TextBox {
  double left, top, right, bottom;
};
// The room every text of a graph keeps from every other, across or along:
// a third of the smaller one's size. Texts closer than that read as one.
double TextGap(double sizeA, double sizeB);
// Whether two boxes lie at least `gap` apart, side by side or one above the other.
bool Apart(const TextBox& a, const TextBox& b, double gap);

// The legend's entries flowed into rows above the frame: left to right from
// `left`, a new row when an entry would pass `right` (an entry wider than the
// whole row gets a row of its own), rows stacked upwards from `bottom`, each
// rowHeight tall. Picture pixels, y downwards; each slot is an entry's left
// end and the bottom of its row.
struct LegendSlot {
  double X, Bottom;
};
std::vector<LegendSlot> LegendFlow(const std::vector<double>& widths, double left, double right, double bottom,
                                   double rowHeight);

// Character-wise (UTF-8) helpers for names.
std::int64_t CharCount(const std::string& s);
std::string FirstChars(const std::string& s, std::int64_t n);
// A name longer than maxChars shows its first maxChars - 3 characters and "...".
std::string ShortenName(const std::string& s, std::int64_t maxChars);
// The text as it stands where `fits` takes it whole; else its longest start,
// in whole characters and without the blanks it would end on, that `fits`
// takes with "…" after it ("…" alone where no character does).
std::string ShortenedToFit(const std::string& text, const std::function<bool(const std::string&)>& fits);

struct ArrowHead {
  double TipX, TipY, B1X, B1Y, B2X, B2Y;  // whole pixels
};
// Arrowhead pointing from (x1, y1) to (x2, y2), picture pixels: tip `back`
// short of the end, base lengthPx behind the tip, widthPx wide. Nothing for a
// line without a direction (zero length) or with a non-finite coordinate.
std::optional<ArrowHead> ArrowGeometry(double x1, double y1, double x2, double y2, double back, double lengthPx,
                                       double widthPx);

// Round half away from zero, as Round in the drawing steps.
double Round(double x);

}  // namespace GraphMath
