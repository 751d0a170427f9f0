#pragma once
// The rules of the 2D graph window without its widgets: the 49 axis
// quantities and the value each reads from a specimen, the graph's starting
// state, putting a quantity on an axis, the spectral locus, the graph sets
// (a SpecimenGroup, a show flag and a data group of the graph at one index)
// with their points and deletion, the step arrows and the resize rule.
// The window (win_graph2d.h) reads its controls into these and shows results.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/specimen_clipboard.h"
#include "colour/specimen.h"
#include "colour/specimen_group.h"
#include "graph/graph_model.h"
#include "platform/checked_array.h"

namespace Graph2DRules {

constexpr std::int64_t kQuantityCount = 49;
// Axis-quantity indexes the window tests by number.
constexpr std::int64_t kX = 3, kY = 4, kAStar = 7, kBStar = 8, kUPrime = 23, kVPrime = 24, kSpecimen = 48;

// One axis quantity: the popup item, the axis title, the tick-label mask,
// the default range, the scale limits and the tick division.
struct AxisQuantity {
  const char* item;
  const char* label;
  const char* format;
  double worldMin, worldMax, limitMin, limitMax, inc;
};
// The quantity at an index 0..48 (OutOfBoundsException outside).
const AxisQuantity& Quantity(std::int64_t index);

// The window's per-quantity arrays, 49 entries each, blank until Fill.
struct AxisArrays {
  CheckedArray<std::string> AxisLabel = CheckedArray<std::string>(kQuantityCount);
  CheckedArray<std::string> ScaleFormat = CheckedArray<std::string>(kQuantityCount);
  DoubleArray WorldMin = DoubleArray(kQuantityCount), WorldMax = DoubleArray(kQuantityCount);
  DoubleArray WorldLimitMin = DoubleArray(kQuantityCount), WorldLimitMax = DoubleArray(kQuantityCount);
  DoubleArray WorldInc = DoubleArray(kQuantityCount);
  void Fill();
};

// The specimen's stored value of quantity `index` into `value`; any index
// outside 0..47 ("Specimen" among them) leaves `value` as it was.
void SelectColorValues(const Specimen& s, std::int64_t index, double& value);

// Pick tolerance in pixels for a main screen `screenWidth` pixels wide.
double PickTolerance(int screenWidth);
// The graph's starting state: page, fonts, a* across and b* up, pick
// tolerance, zoom steps; marks it for redrawing.
void SetUpGraph(Graph2DModel& g, const AxisArrays& a, int screenWidth);

// Puts quantity `index` on one axis: limits, scale ("dot" for "Specimen"),
// title, tick mask, and the matching coordinate of every point of every set
// (specimen j at position j on a "Specimen" axis), then re-initialises the
// graph. A "Specimen" axis spans the first set's positions, 0 to 1 when that
// set holds fewer than two specimens.
void ApplyAxisQuantity(Graph2DModel& g, const AxisArrays& a, bool horizontal, std::int64_t index,
                       const std::vector<SpecimenGroup>& setlist);

// The spectral-locus settings of the window.
struct LocusSettings {
  bool ShowLocus = false;
  std::int64_t LocusType = 0;  // 0 CIE 1931 2°, 1 CIE 1964 10°
  Color LocusColor;
  std::int64_t LocusLineWidth = 1;
};
// The locus region for the axes (h, v): 401 points 380..780 nm when they
// are x/y or u'/v' in either order, none otherwise.
G2DGroup LocusGroup(const LocusSettings& l, std::int64_t h, std::int64_t v);
// Replaces the graph's regions by the locus while it is shown; nothing while not.
void DrawLocus(Graph2DModel& g, const LocusSettings& l, std::int64_t h, std::int64_t v);

// What a new graph set takes from the Group page.
struct PanelAttributes {
  double Size = 7;
  Color FillColor{255, 255, 255};
  Color PointOutlineColor{255, 255, 255};
  bool DrawWithGroupAttributes = false;
  double LineWidth = 1;
  Color LineColor{0, 0, 0};
  bool Connect = false, JoinEnds = false, Pair = false;
  Color PairLineColor{255, 255, 255};
  double ArrowLength = 6, ArrowWidth = 6;
};
G2DGroup NewGroup(const std::string& name, const PanelAttributes& p);
// The point of specimen j of a set on the axes (h, v).
G2DPoint NewPoint(const Specimen& s, std::int64_t j, std::int64_t h, std::int64_t v, const PanelAttributes& p);

// The graph sets: setlist and ShowGraphSet here, the data groups in the
// graph, the list rows in the window, all at one index.
struct GraphSets {
  std::vector<SpecimenGroup> setlist;
  std::vector<bool> ShowGraphSet;

  std::int64_t Count() const { return static_cast<std::int64_t>(setlist.size()); }
  // Appends one set holding deep copies of `specimens`, with its group built
  // complete before the graph copies it once.
  void Append(Graph2DModel& g, const std::string& name, const std::vector<const Specimen*>& specimens,
              const PanelAttributes& p, std::int64_t h, std::int64_t v);
  // Removes the sets marked in `selected` (all of them when every set is
  // marked) from setlist, ShowGraphSet and the graph together. A set paired
  // with a removed one is left unpaired; partner indexes above a removed set
  // move down with their sets. Returns the removed indexes, highest first.
  std::vector<std::int64_t> Delete(Graph2DModel& g, const std::vector<bool>& selected);
};

// A step arrow on a field reading `fieldValue`: truncated toward zero, then
// one down (not below 1) or one up (not above `upperBound`).
std::int64_t StepArrow(double fieldValue, bool up, std::int64_t upperBound);

// The window size that keeps `aspect` (height over width): the larger side
// drives the other, ties going to the width. Sizes below 1 pixel stay 1.
void KeepAspect(double aspect, int& width, int& height);
// KeepAspect, then held to at most `maxWidth` × `maxHeight` (the room left on
// the screen) with the same proportion, so a window that keeps its shape
// stops growing at the screen's edge instead of growing past it. A limit of 0
// or less is no limit.
void KeepAspectWithin(double aspect, int& width, int& height, int maxWidth, int maxHeight);

// The specimens a text pasted into the graph window gives, in order: each
// record of specimen clipboard text made ready as a pasted specimen
// (SpecimenClipboard::PreparePasted); a record the program cannot hold gives
// no specimen and is named in `problems`.
struct PasteResult {
  std::vector<std::shared_ptr<Specimen>> taken;
  SpecimenClipboard::PasteProblems problems;
};
PasteResult ReadPaste(const std::string& text);

}  // namespace Graph2DRules
