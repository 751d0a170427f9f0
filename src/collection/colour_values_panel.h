#pragma once
// The colour values panels of the collection window, without widgets: which
// groups a specimen type shows, the values, differences and means they show,
// and the drawing of the panel picture as vector shapes handed to a
// ShapeSink (a QPainter on the window's picture, or a recording sink in the
// tests). One specimen shows its values, a pair the differences of its
// values, three or more the means of theirs; all three share one layout.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "collection/specimen_list.h"
#include "colour/specimen.h"
#include "graph/graph_shapes.h"
#include "platform/checked_array.h"

namespace ColourPanels {

// ---- Group keys ---------------------------------------------------------------

inline constexpr std::size_t kKeyListSize = 16;  // the longest list (reflective)
using KeyList = std::array<std::string, kKeyListSize>;

// Writes the keys of the groups the application's preferences show for a
// specimen type into list from index 0, in drawing order, and sets count to
// the index of the last key written (-1 when none). Entries above count keep
// what they held. Observers and unknown types get no key.
void CopyDisplayItemsIntoList(std::int64_t type, KeyList& list, std::int64_t& count);

// ---- Layout (picture pixels, y downwards) -------------------------------------

inline constexpr int kFirstHeadingTop = 22;
inline constexpr int kHeadingX = 45;
inline constexpr int kColumnX[3] = {90, 185, 280};  // right end of a label
inline constexpr int kValueOffset = 2;              // a value starts this far right of its column
inline constexpr int kLabelGap = 4;                 // a value ends this far left of the next label
inline constexpr int kRowPitch = 15;
inline constexpr int kGroupAdvance = 32;
inline constexpr int kCaptionMargin = 5;
inline constexpr int kMarkerX = 350;
inline constexpr double kTextSize = 11;

// What the panels read of the window.
struct PanelSettings {
  double width = 378;
  double height = 600;
  Color background{204, 204, 204};
  std::string obsIllum;
  bool relCalculate = false;
  std::string rgbSpace;
  std::int64_t lightUnits = 0;    // 0 lux, 1 W/(m^2)
  std::int64_t monitorUnits = 0;  // 0 cd/m^2, 1 W/(m^2 sr)
  bool drawWithOriginalData = true;
  // The width in pixels of a text of the panel (its font at sizePx, bold or
  // not), so that a value too wide for its place is written shorter; none
  // estimates it, for tests that draw without fonts.
  std::function<double(const std::string& text, double sizePx, bool bold)> textWidth;
};

// A value as the panel writes it in a room `room` pixels wide: with its mask
// when that fits, otherwise in exponent form with as many decimals as fit
// (at least none), unit appended. A value of 1e300 would otherwise fill the
// panel with a 300-digit number running into the next label.
std::string FitValue(double value, const std::string& mask, const std::string& unit, double room,
                     const std::function<double(const std::string&)>& width);

// ---- Values, differences, means -----------------------------------------------

// The colour values of one specimen that the differences and averages panels
// work on (a difference or a mean of each, under the specimen's field name).
struct ColourValues {
  double NmMax = 0, MaxVal = 0, SumSpectrum = 0;
  double Xt = 0, Yt = 0, Zt = 0, xc = 0, yc = 0;
  double Lstar = 0, astar = 0, bstar = 0, Cstarab = 0, hab = 0;
  double ustar = 0, vstar = 0, Cstaruv = 0, huv = 0, suv = 0;
  double JCAM02 = 0, CCAM02 = 0, HCAM02 = 0, aCAM02 = 0, bCAM02 = 0;
  double uprime = 0, vprime = 0;
  double SNI = 0;
  double Photometric = 0, Radiometric = 0, CCT = 0;
  double Vdens = 0, ISO1dens = 0, ISO2dens = 0;
  double AdensR = 0, AdensG = 0, AdensB = 0;
  double EdensR = 0, EdensG = 0, EdensB = 0;
  double IdensR = 0, IdensG = 0, IdensB = 0;
  double MdensR = 0, MdensG = 0, MdensB = 0;
  double TdensR = 0, TdensG = 0, TdensB = 0;

  static ColourValues Of(const Specimen& s);
};

// The differences of a selected pair: second specimen (lower row) minus first
// (upper row). Specimens of different types are not compared at all.
struct PairDifferences {
  bool comparable = false;  // same Type
  ColourValues d;           // second minus first; zeros when not comparable
  double DeltaHab = 0;      // signed CIELAB hue difference, second specimen's a*, b* first
  bool cctKnown = false;    // both colour temperatures known; d.CCT means nothing otherwise
};
PairDifferences ComputeDifferences(const Specimen& first, const Specimen& second);

// Parametric factors of the colour-difference formulas (the window's).
struct DifferenceWeights {
  double CMCl = 1, CMCc = 1;
  double kL94 = 1, kC94 = 1, kH94 = 1;
  double kL2000 = 1, kC2000 = 1, kH2000 = 1;
};
struct DifferenceMeasures {
  double dEab = 0, dECMC = 0, dE94 = 0, dE2000 = 0, RMSD = 0;
};
// The five measures of a pair of the same type; the second specimen is the
// standard of CMC.
DifferenceMeasures ComputeMeasures(const Specimen& first, const Specimen& second, const DifferenceWeights& w);

// The texts of the measures box, in the order LbldEab, LbldE2000, LbldE94,
// LbldECMC, LblRMSE; "n/a" for a pair that cannot be compared.
std::array<std::string, 5> MeasureTexts(const DifferenceMeasures& m, bool comparable);

// Sums the values of the selected specimens, in list order.
class MeanAccumulator {
 public:
  void Add(const Specimen& s);
  std::int64_t Count() const { return count_; }
  // The means; CCT is the mean over the specimens whose colour temperature is
  // known (cctCount of them).
  ColourValues Means() const;
  std::int64_t CCTCount() const { return cctCount_; }

 private:
  ColourValues sum_;
  std::int64_t count_ = 0;
  double cctSum_ = 0;
  std::int64_t cctCount_ = 0;
};

// ---- The selection ------------------------------------------------------------

using SpecimenStore = CheckedArray<std::shared_ptr<Specimen>>;

// The specimen at a store index: an index outside the store throws
// OutOfBoundsException, an empty entry NilObjectException.
const Specimen& SpecimenAt(const SpecimenStore& spec, std::int64_t index);

// Store indexes of the two topmost selected rows (first: the upper one);
// OutOfBoundsException when fewer than two rows are selected.
std::pair<std::int64_t, std::int64_t> SelectedPair(const SpecimenList& list);

// The walk of the averages panel: the sums over the selected rows in list
// order and the store index of the lowest selected row (-1 when none).
struct SelectionMeans {
  MeanAccumulator means;
  std::int64_t lastIndex = -1;
};
SelectionMeans AverageSelection(const SpecimenList& list, const SpecimenStore& spec);

// ---- Drawing --------------------------------------------------------------------

// The one-specimen panel.
void DrawColorValues(ShapeSink& sink, const PanelSettings& ps, const Specimen& s);
// The differences panel of a pair (first: the upper row's specimen).
void DrawDifferences(ShapeSink& sink, const PanelSettings& ps, const Specimen& first, const PairDifferences& d);
// The averages panel; last: the specimen of the lowest selected row, whose
// type decides the groups.
void DrawAverages(ShapeSink& sink, const PanelSettings& ps, const Specimen& last, const MeanAccumulator& means);

// Shown instead of the differences of two specimens of different types.
inline constexpr const char* kCannotCompare = "Specimens of different types cannot be compared.";
inline constexpr const char* kNotAvailable = "n/a";

}  // namespace ColourPanels
