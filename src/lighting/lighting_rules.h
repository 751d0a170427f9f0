#pragma once
// The lighting window's rules that need no widget: the texts and colours its
// result groups show for a light source, which dropped specimens each list
// takes, how the test-specimen list sorts and unsorts, the two a*b* graphs'
// point groups, and the fixed geometry of the graph backdrops.
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "graph/graph_types.h"
#include "lighting/lighting_store.h"

namespace LightingRules {

// ---- Result displays ----

// The colour-rendering group for light source k. A source that cannot be
// rated shows kNoValue for every rating, "not rated" as its reference, the
// reason (`why`), and no sample colours.
inline constexpr char16_t kNoValue[] = u"\u2014";
struct CriDisplay {
  QString method8, method14;  // captions of the two general indices
  QString cctRef;             // reference illuminant
  QString cri8, cri14, cct, duv;
  bool duvRed = false;        // Duv outside ±0.0054 (or not a number)
  std::array<QString, Lighting::kCriSamples> Ri, dE;
  Lighting::CriColours ref{}, test{};
  bool rated = true;  // false: no sample colours to show
  QString why;  // "<Id1> cannot be rated: ..." for a source that cannot
};
CriDisplay CriTexts(const Lighting::LightingStore& store, std::int64_t k);
// The colour-rendering group with no light source, as the window opens:
// the captions of `method`, no value, no colour.
CriDisplay NoCriTexts(std::int64_t method);

// The colour-quality group for light source k (kNoValue throughout, and no
// colours, for a source that cannot be rated).
struct CqsDisplay {
  QString qa, qg;
  std::array<QString, Lighting::kCqsSamples> Qi, dE;
  Lighting::CqsColours ref{}, test{};
  bool rated = true;
};
// The message naming the light sources k of `sources` that cannot be rated,
// each with its reason; empty when all can.
QString UnratedMessage(const Lighting::LightingStore& store, const std::vector<std::int64_t>& sources);
CqsDisplay CqsTexts(const Lighting::LightingStore& store, std::int64_t k);
// The colour-quality group with no light source: no value, no colour.
CqsDisplay NoCqsTexts();

// Whether a Duv is shown in red: beyond ±0.0054, or not a number.
bool DuvOutOfLimit(double duv);

// ---- Lists ----

// The specimen types each list takes.
bool TakesLightSource(std::int64_t type);   // 0 emissive light, 5
bool TakesTestSpecimen(std::int64_t type);  // 3 reflective


// The test-specimen list's column-1 comparison: the inconstancy texts as
// numbers (either decimal character; an empty cell is 0): -1, 0 or 1.
int CompareInconstancy(const QString& a, const QString& b);
// The new row order of the test-specimen list sorted by `column` (rows are
// the cell texts of each row): column 1 by number, any other column as text
// without regard to letter case; equal rows keep their order.
std::vector<std::int64_t> SortOrder(const std::vector<QStringList>& rows, int column, bool ascending);
// The order that puts rows back in the order they were added: by the store
// index of the hidden column, compared as a number.
std::vector<std::int64_t> UnsortOrder(const std::vector<QString>& storeIndexes);
// A hidden store index as written in the row, or -1 for a text that is none.
std::int64_t StoreIndexOf(const QString& text);

// The inconstancy as shown in the list ("##0.0"; kNoValue for none, NaN).
QString InconstancyText(double index);

// ---- Graphs ----

// "Reference" and "Test" of the CQS gamut graph for light source k (-1: no
// source selected, both groups without points).
std::pair<G2DGroup, G2DGroup> GraphabGroups(const Lighting::LightingStore& store, std::int64_t k);
// "Reference" and "Test" of the test-specimen graph for test specimen i.
std::pair<G2DGroup, G2DGroup> GraphTestGroups(const Lighting::LightingStore& store, std::int64_t i);

// Pick tolerance in a* and b* units for a main screen of that width.
double PickTolerance(int screenWidth);

// The white rounded backdrop painted behind a graph placed at `graph`: its
// top left 8 pixels up and left of the graph's, the graph's own size.
QRect BackdropRect(const QRect& graph);
inline constexpr int kBackdropArc = 16;  // corner arcs' width and height

}  // namespace LightingRules
