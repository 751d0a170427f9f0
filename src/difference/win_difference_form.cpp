// The difference window's form: frame, the "Test Specimen" panel with its
// density pages, the statistics group, the lists, the graph, the colour patch
// and the toolbar, at their design rectangles in window coordinates.
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/pictures.h"
#include "difference/win_difference.h"
#include "graph/graph2d.h"
#include "platform/anchored_layout.h"
#include "preferences/preferences_rules.h"

namespace {

constexpr int kDesignWidth = 865;
constexpr int kDesignHeight = 660;
// The Test Specimen panel's rows run inside GroupBox1 (366..633) by its
// frame and a space.
constexpr int kPanelLeft = 371, kPanelRight = 628;  // GroupBox1 is 366..633

// Where a control of the panel lives: the window, GroupBox1, GroupBox3 or a
// page of PnlDensity (1 photometry, 2 reflection, 3 transmission densities).
enum class In { Window, Group1, Group3, Page1, Page2, Page3 };

struct LabelDef {
  const char* name;
  In parent;
  const char* caption;
  int left, top, width, height;
  int size;
  bool bold;
  char align;  // 'l', 'r', 'c'
  const char* help;
};

QFont SmallSystem(int size, bool bold, bool italic = false) {
  QFont f;
  f.setPointSize(size);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

Qt::Alignment AlignOf(char a) {
  switch (a) {
    case 'r':
      return Qt::AlignRight | Qt::AlignVCenter;
    case 'c':
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Batch 0 after GroupBox1 and batch 1 (the metric captions, the density and
// photometry pages), in the order the controls are created.
const LabelDef kBatch0[] = {
    {"LblPassFail", In::Group1, "", 432, 234, 140, 22, 18, true, 'c', ""},
    {"Label9", In::Group1, "∆E", 417, 256, 20, 18, 10, false, 'r', ""},
    {"Label10", In::Group1, "∆E", 405, 276, 20, 18, 10, false, 'r', ""},
    {"Label11", In::Group1, "∆E", 530, 256, 20, 18, 10, false, 'r', ""},
    {"Label12", In::Group1, "∆E", 518, 276, 20, 18, 10, false, 'r', ""},
    {"LbldEab", In::Group1, "", 456, 256, 40, 18, 10, true, 'l', ""},
    {"LbldECMC", In::Group1, "", 456, 276, 40, 18, 10, true, 'l', ""},
    {"LbldE94", In::Group1, "", 570, 256, 40, 18, 10, true, 'l', ""},
    {"LbldE2000", In::Group1, "", 570, 276, 40, 18, 10, true, 'l', ""},
    {"Label13", In::Group1, "ab", 430, 261, 20, 18, 10, false, 'r', ""},
    {"Label14", In::Group1, "CMC", 420, 281, 30, 18, 10, false, 'r', ""},
    {"Label15", In::Group1, "94", 544, 261, 20, 18, 10, false, 'r', ""},
    {"Label16", In::Group1, "2000", 535, 281, 30, 18, 10, false, 'r', ""},
};
// The "∆E" captions of the Test Specimen panel and their suffixes stand by
// their texts' widths, the suffix ending before its value, as the
// preferences place theirs: in boxes of the designed widths the suffix,
// aligned right, was drawn over the "E".
struct DeltaECaption {
  const char *delta, *sub, *value;
};
const DeltaECaption kDeltaECaptions[] = {{"Label9", "Label13", "LbldEab"},
                                         {"Label10", "Label14", "LbldECMC"},
                                         {"Label11", "Label15", "LbldE94"},
                                         {"Label12", "Label16", "LbldE2000"}};

const LabelDef* Batch0Label(std::string_view name) {
  for (const LabelDef& d : kBatch0)
    if (name == d.name) return &d;
  return nullptr;
}

LabelDef PlacedByText(const LabelDef& d) {
  for (const DeltaECaption& c : kDeltaECaptions) {
    const std::string_view name(d.name);
    const bool delta = name == c.delta, sub = name == c.sub;
    if (!delta && !sub) continue;
    const LabelDef *deltaDef = Batch0Label(c.delta), *subDef = Batch0Label(c.sub), *valueDef = Batch0Label(c.value);
    if (!deltaDef || !subDef || !valueDef) return d;
    // Whole pixels up: a box a fraction narrower than its text shrinks it.
    const QFontMetricsF m(SmallSystem(d.size, d.bold));
    auto width = [&m](const char* text) {
      return static_cast<int>(std::ceil(m.horizontalAdvance(QString::fromUtf8(text))));
    };
    const PreferencesRules::SubscriptPlace p = PreferencesRules::PlaceSubscript(
        valueDef->left, deltaDef->left, width(deltaDef->caption), width(subDef->caption));
    LabelDef placed = d;
    placed.left = delta ? p.deltaX : p.subX;
    placed.width = delta ? p.deltaWidth : p.subWidth;
    return placed;
  }
  return d;
}

// After PnlDensity.
const LabelDef kBatch0b[] = {
    {"StaticText68", In::Page2, "∆ISO1:", 450, 540, 40, 18, 10, false, 'r', "diazo or vesicular microfilm print density"},
    {"StaticText69", In::Page2, "∆ISO2:", 526, 540, 40, 18, 10, false, 'r', "black-and-white photographic print density"},
    // The value rectangles of this row end where the next caption begins
    // (they reached 6 px into it): a value label, empty or not, keeps its
    // rectangle clear of the caption beside it, which then had too little
    // room left to read whole even at the smallest size.
    {"LbldISO1", In::Page2, "", 492, 540, 34, 18, 10, false, 'l', "diazo or vesicular microfilm print density"},
    {"LbldISO2", In::Page2, "", 569, 540, 40, 18, 10, false, 'l', "black-and-white photographic print density"},
    {"StaticText72", In::Page2, "∆E:", 388, 588, 25, 18, 10, false, 'r', "print density, Europe"},
    {"LbldEdensR", In::Page2, "", 416, 588, 50, 18, 10, false, 'l', ""},
    {"StaticText94", In::Page2, "∆V:", 388, 540, 25, 18, 10, false, 'r', "image density, viewed directly or projected"},
    {"LbldVdensr", In::Page2, "", 416, 540, 34, 18, 10, false, 'l', "image density, viewed directly or projected"},
    {"TxtCCTLabel", In::Page1, "∆CCT:", 523, 540, 35, 18, 10, false, 'r', "correlated color temperature"},
    {"StaticText97", In::Page3, "R/C", 416, 557, 40, 18, 10, false, 'c', ""},
    {"LbldAdensRt", In::Page3, "", 416, 572, 50, 18, 10, false, 'l', ""},
    {"StaticText71", In::Page3, "∆A:", 388, 572, 25, 18, 10, false, 'r',
     "print or transparency density, viewed directly or projected"},
    {"LbldMdensRt", In::Page3, "", 416, 588, 50, 18, 10, false, 'l', ""},
    {"StaticText73", In::Page3, "∆M:", 388, 588, 25, 18, 10, false, 'r', "color negative density"},
    {"StaticText95", In::Page3, "∆V:", 388, 540, 25, 18, 10, false, 'r', "image density, viewed directly or projected"},
};
const LabelDef kBatch1[] = {
    {"LbldMdensGt", In::Page3, "", 487, 588, 50, 18, 10, false, 'l', ""},
    {"LbldAdensGt", In::Page3, "", 487, 572, 50, 18, 10, false, 'l', ""},
    {"StaticText96", In::Page3, "G/M", 487, 557, 40, 18, 10, false, 'c', ""},
    {"StaticText1", In::Page3, "B/Y", 559, 557, 40, 20, 10, false, 'c', ""},
    {"LbldAdensBt", In::Page3, "", 559, 572, 50, 18, 10, false, 'l', ""},
    {"LbldMdensBt", In::Page3, "", 559, 588, 50, 18, 10, false, 'l', ""},
    {"StaticText75", In::Page2, "R/C", 416, 557, 40, 18, 10, false, 'c', ""},
    {"StaticText76", In::Page2, "G/M", 487, 557, 40, 18, 10, false, 'c', ""},
    {"StaticText77", In::Page2, "B/Y", 559, 557, 40, 18, 10, false, 'c', ""},
    {"LbldEdensB", In::Page2, "", 559, 588, 50, 18, 10, false, 'l', ""},
    {"LbldIdensB", In::Page2, "", 559, 604, 50, 18, 10, false, 'l', ""},
    {"LbldTdensB", In::Page2, "", 559, 620, 50, 18, 10, false, 'l', ""},
    {"LbldTdensG", In::Page2, "", 487, 620, 50, 18, 10, false, 'l', ""},
    {"LbldIdensG", In::Page2, "", 487, 604, 50, 18, 10, false, 'l', ""},
    {"LbldEdensG", In::Page2, "", 487, 588, 50, 18, 10, false, 'l', ""},
    {"LbldTdensR", In::Page2, "", 416, 620, 50, 18, 10, false, 'l', ""},
    {"StaticText74", In::Page2, "∆T:", 388, 620, 25, 18, 10, false, 'r', "print density, United States"},
    {"StaticText93", In::Page2, "∆I:", 388, 604, 25, 18, 10, false, 'r', "process ink density"},
    {"LbldIdensR", In::Page2, "", 416, 604, 50, 18, 10, false, 'l', ""},
    {"StaticText107", In::Page2, "∆A:", 388, 572, 25, 18, 10, false, 'r',
     "print or transparency density, viewed directly or projected"},
    {"LbldAdensRr", In::Page2, "", 416, 572, 50, 18, 10, false, 'l', ""},
    {"LbldAdensGr", In::Page2, "", 487, 572, 50, 18, 10, false, 'l', ""},
    {"LbldAdensBr", In::Page2, "", 559, 572, 50, 18, 10, false, 'l', ""},
    {"StaticText98", In::Page1, "Photometry", 371, 524, 110, 18, 10, true, 'l', ""},
    {"StaticText104", In::Page2, "Density", 371, 524, 110, 18, 10, true, 'l', ""},
    {"StaticText84", In::Page3, "Density", 371, 524, 110, 18, 10, true, 'l', ""},
    {"LbldCCT", In::Page1, "", 560, 540, 56, 18, 10, false, 'l', "correlated color temperature"},
    {"LbldPhoto", In::Page1, "", 397, 540, 120, 18, 10, false, 'l', "photometric or radiometric intensity"},
    {"LbldVdenst", In::Page3, "", 416, 540, 50, 18, 10, false, 'l', "image density, viewed directly or projected"},
    {"StaticText2", In::Group1, "∆x:", 388, 335, 25, 18, 10, false, 'r', ""},
};
const LabelDef kBatch2[] = {
    {"StaticText3", In::Group1, "∆y:", 460, 335, 25, 18, 10, false, 'r', ""},
    {"StaticText4", In::Group1, "∆X:", 388, 319, 25, 18, 10, false, 'r', ""},
    {"StaticText5", In::Group1, "∆Y:", 460, 319, 25, 18, 10, false, 'r', ""},
    {"StaticText6", In::Group1, "∆Z:", 531, 319, 25, 18, 10, false, 'r', ""},
    {"StaticText7", In::Group1, "∆L*:", 388, 370, 25, 18, 10, false, 'r', "CIE 1976 lightness"},
    {"StaticText8", In::Group1, "∆a*:", 460, 370, 25, 18, 10, false, 'r', "CIE 1976 red-green"},
    {"StaticText9", In::Group1, "∆b*:", 531, 370, 25, 18, 10, false, 'r', "CIE 1976 yellow-blue"},
    {"StaticText10", In::Group1, "∆C*:", 388, 386, 25, 18, 10, false, 'r', "CIE 1976 chroma"},
    {"StaticText11", In::Group1, "∆h:", 460, 386, 25, 18, 10, false, 'r', "CIE 1976 hue angle"},
    {"StaticText14", In::Group1, "∆u*:", 388, 437, 25, 18, 10, false, 'r', "CIE 1976 red-green"},
    {"StaticText15", In::Group1, "∆v*:", 460, 437, 25, 18, 10, false, 'r', "CIE 1976 yellow-blue"},
    {"StaticText16", In::Group1, "∆C*:", 388, 453, 25, 18, 10, false, 'r', "CIE 1976 chroma"},
    {"StaticText17", In::Group1, "∆h:", 460, 453, 25, 18, 10, false, 'r', "CIE 1976 hue angle"},
    {"StaticText34", In::Group1, "∆s:", 531, 453, 25, 18, 10, false, 'r', "CIE 1976 saturation"},
    {"StaticText22", In::Group1, "∆J:", 388, 489, 25, 18, 10, false, 'r', "CIECAM02 lightness"},
    {"StaticText23", In::Group1, "∆C:", 460, 489, 25, 18, 10, false, 'r', "CIECAM02 chroma"},
    {"StaticText24", In::Group1, "∆h:", 531, 489, 25, 18, 10, false, 'r', "CIECAM02 hue angle"},
    {"Lbldxc", In::Group1, "", 417, 335, 40, 18, 10, false, 'l', "CIE chromaticity x value"},
    {"Lbldyc", In::Group1, "", 488, 335, 40, 18, 10, false, 'l', "CIE chromaticity y value"},
    {"LbldXt", In::Group1, "", 417, 319, 40, 18, 10, false, 'l', "CIE tristimulus X value"},
    {"LbldYt", In::Group1, "", 488, 319, 40, 18, 10, false, 'l', "CIE tristimulus Y value"},
    {"LbldZt", In::Group1, "", 560, 319, 40, 18, 10, false, 'l', "CIE tristimulus Z value"},
    {"LbldJCIE", In::Group1, "", 417, 489, 40, 18, 10, false, 'l', "CIECAM02 lightness"},
    {"LbldCCIE", In::Group1, "", 488, 489, 40, 18, 10, false, 'l', "CIECAM02 chroma"},
    {"LbldhCIE", In::Group1, "", 560, 489, 40, 18, 10, false, 'l', "CIECAM02 hue angle"},
    {"LbldLstar", In::Group1, "", 417, 370, 40, 18, 10, false, 'l', "CIE 1976 lightness"},
    {"Lbldastar", In::Group1, "", 488, 370, 40, 18, 10, false, 'l', "CIE 1976 red-green"},
    {"Lbldbstar", In::Group1, "", 560, 370, 40, 18, 10, false, 'l', "CIE 1976 yellow-blue"},
    {"LbldCstarab", In::Group1, "", 417, 386, 40, 18, 10, false, 'l', "CIE 1976 chroma"},
    {"Lbldhab", In::Group1, "", 488, 386, 40, 18, 10, false, 'l', "CIE 1976 hue angle"},
};
const LabelDef kBatch3[] = {
    {"Lbldustar", In::Group1, "", 417, 437, 40, 18, 10, false, 'l', "CIE 1976 red-green"},
    {"Lbldvstar", In::Group1, "", 488, 437, 40, 18, 10, false, 'l', "CIE 1976 yellow-blue"},
    {"LbldCstaruv", In::Group1, "", 417, 453, 40, 18, 10, false, 'l', "CIE 1976 chroma"},
    {"Lbldhuv", In::Group1, "", 488, 453, 40, 18, 10, false, 'l', "CIE 1976 hue angle"},
    {"Lbldsuv", In::Group1, "", 560, 453, 40, 18, 10, false, 'l', "CIE 1976 saturation"},
    {"LbldSum", In::Group1, "", 560, 335, 60, 18, 10, false, 'l', "integral of the 1 nm spectrum"},
    {"StaticText25", In::Group1, "∆∑:", 531, 335, 25, 18, 10, false, 'r', "integral of the 1 nm spectrum"},
    {"StaticText41", In::Group1, "∆ac:", 388, 505, 25, 18, 10, false, 'r', "CIECAM02 red-green derived from chroma"},
    {"StaticText42", In::Group1, "∆bc:", 460, 505, 25, 18, 10, false, 'r', "CIECAM02 yellow-blue derived from chroma"},
    {"LbldacCIE", In::Group1, "", 417, 505, 40, 18, 10, false, 'l', "CIECAM02 red-green"},
    {"LbldbcCIE", In::Group1, "", 488, 505, 40, 18, 10, false, 'l', "CIECAM02 yellow-blue"},
    {"StaticText61", In::Group1, "CIECAM02", 371, 473, 110, 18, 10, true, 'l', ""},
    {"StaticText99", In::Group1, "CIE XYZ", 371, 303, 110, 18, 10, true, 'l', ""},
    {"StaticText100", In::Group1, "CIELAB 1976", 371, 354, 110, 18, 10, true, 'l', ""},
    {"StaticText101", In::Group1, "CIELUV 1976", 371, 421, 110, 18, 10, true, 'l', ""},
    {"TxtObsIllum", In::Group1, "2°/D65 Abs", kPanelRight - 100, 303, 100, 18, 10, false, 'r', ""},
    {"StaticText91", In::Group1, "∆H*:", 531, 386, 25, 18, 10, false, 'r', "CIE 1976 hue difference"},
    {"LbldHstarab", In::Group1, "", 560, 386, 40, 18, 10, false, 'l', "CIE 1976 hue difference"},
};
struct SeparatorDef {
  const char* name;
  int top;
};
const SeparatorDef kSeparators[] = {
    {"Separator1", 301}, {"Separator2", 353}, {"Separator3", 419}, {"Separator4", 471}, {"Separator5", 521}};
const LabelDef kBatch3b[] = {
    {"StaticText108", In::Group1, "∆Ec:", 388, 402, 25, 18, 10, false, 'r', "CIE 1976 chroma"},
    {"LbldEc", In::Group1, "", 417, 402, 40, 18, 10, false, 'l', "CIE 1976 chroma"},
};
// The statistics group's labels (end of batch 3, start of batch 4).
const LabelDef kStatistics3[] = {
    {"Label17", In::Group3, "Mean", 651, 486, 70, 20, 11, false, 'r', ""},
    {"Label18", In::Group3, "Std. Dev.", 651, 536, 70, 20, 11, false, 'r', ""},
    {"Label19", In::Group3, "Maximum", 651, 511, 70, 20, 11, false, 'r', ""},
    {"LblMetric", In::Group3, "", 731, 461, 100, 20, 11, false, 'l', ""},
};
const LabelDef kStatistics4[] = {
    {"LblMean", In::Group3, "", 731, 486, 100, 20, 11, false, 'l', ""},
    {"LblStdDev", In::Group3, "", 731, 536, 100, 20, 11, false, 'l', ""},
    {"LblMaximum", In::Group3, "", 731, 511, 100, 20, 11, false, 'l', ""},
};

// The panel's rows of captions and values, laid out by their texts' widths
// in the panel's own font inside the group's frame (by a space): each
// caption stands right-aligned at its text's width a space before its
// value; the values of a grid start in line, a space after the widest
// caption of their column, and share what the captions leave; a value
// reaches to a space before the next caption. In the boxes the group was
// drawn with, for narrower fonts, captions and values came out at 10 to
// 12 px beside the others' 13.

struct PanelCell {
  const char* caption = nullptr;
  const char* value = nullptr;
};
using PanelRow = std::array<PanelCell, 3>;
const PanelRow kDifferenceGrid[] = {
    {{{"StaticText4", "LbldXt"}, {"StaticText5", "LbldYt"}, {"StaticText6", "LbldZt"}}},
    {{{"StaticText2", "Lbldxc"}, {"StaticText3", "Lbldyc"}, {"StaticText25", "LbldSum"}}},
    {{{"StaticText7", "LbldLstar"}, {"StaticText8", "Lbldastar"}, {"StaticText9", "Lbldbstar"}}},
    {{{"StaticText10", "LbldCstarab"}, {"StaticText11", "Lbldhab"}, {"StaticText91", "LbldHstarab"}}},
    {{{"StaticText108", "LbldEc"}, {}, {}}},
    {{{"StaticText14", "Lbldustar"}, {"StaticText15", "Lbldvstar"}, {}}},
    {{{"StaticText16", "LbldCstaruv"}, {"StaticText17", "Lbldhuv"}, {"StaticText34", "Lbldsuv"}}},
    {{{"StaticText22", "LbldJCIE"}, {"StaticText23", "LbldCCIE"}, {"StaticText24", "LbldhCIE"}}},
    {{{"StaticText41", "LbldacCIE"}, {"StaticText42", "LbldbcCIE"}, {}}},
};
// The reflection densities' first row, a grid of its own.
const PanelRow kDensityGrid[] = {
    {{{"StaticText94", "LbldVdensr"}, {"StaticText68", "LbldISO1"}, {"StaticText69", "LbldISO2"}}},
};

const LabelDef* FindLabel(std::string_view name) {
  for (const auto& table : {std::span<const LabelDef>(kBatch0), std::span<const LabelDef>(kBatch0b),
                            std::span<const LabelDef>(kBatch1), std::span<const LabelDef>(kBatch2),
                            std::span<const LabelDef>(kBatch3), std::span<const LabelDef>(kBatch3b)})
    for (const LabelDef& d : table)
      if (name == d.name) return &d;
  return nullptr;
}

// Where a grid puts the caption or value called `name` along its row (left
// edge and width); none for a label of no grid.
std::optional<std::pair<int, int>> GridSpan(std::span<const PanelRow> grid, std::string_view name) {
  const QFontMetricsF m(SmallSystem(10, false));
  // The space the text fit keeps between two labels' texts, in whole pixels.
  const double space = QFontMetrics(SmallSystem(10, false)).horizontalAdvance(QLatin1Char(' '));
  auto width = [&](const char* caption) {
    const LabelDef* d = caption ? FindLabel(caption) : nullptr;
    return d ? std::ceil(m.horizontalAdvance(QString::fromUtf8(d->caption))) : 0.0;
  };
  double widest[3] = {0, 0, 0};
  for (const PanelRow& row : grid)
    for (int k = 0; k < 3; ++k) widest[k] = std::max(widest[k], width(row[k].caption));
  const double share = (kPanelRight - kPanelLeft - widest[0] - widest[1] - widest[2] - 5 * space) / 3;
  double valueLeft[3];
  for (int k = 0; k < 3; ++k)
    valueLeft[k] = (k == 0 ? kPanelLeft : valueLeft[k - 1] + share + space) + widest[k] + space;
  auto captionLeft = [&](const PanelRow& row, int k) { return valueLeft[k] - space - width(row[k].caption); };
  for (const PanelRow& row : grid)
    for (int k = 0; k < 3; ++k) {
      if (!row[k].caption) continue;
      double from = 0, to = 0;
      if (name == row[k].caption) {
        from = captionLeft(row, k);
        to = valueLeft[k] - space;
      } else if (name == row[k].value) {
        from = valueLeft[k];
        to = k + 1 < 3 && row[k + 1].caption ? captionLeft(row, k + 1) - space : kPanelRight;
      } else {
        continue;
      }
      const int left = static_cast<int>(std::lround(from));
      return std::pair{left, static_cast<int>(std::lround(to)) - left};
    }
  return std::nullopt;
}

LabelDef Placed(const LabelDef& def) {
  LabelDef d = PlacedByText(def);
  for (std::span<const PanelRow> grid : {std::span<const PanelRow>(kDifferenceGrid), std::span<const PanelRow>(kDensityGrid)})
    if (const auto span = GridSpan(grid, d.name)) {
      d.left = span->first;
      d.width = span->second;
    }
  return d;
}

const Anchors kTopLeft{true, true, false, false};
const Anchors kTopRight{false, true, true, false};

}  // namespace

// The form's helpers need the window's private parts; they stay in this file.
struct DifferenceFormBuilder {
  WinDifference* w;
  QWidget* content;
  QWidget* pages[4] = {};

  QWidget* ParentOf(In in) const {
    switch (in) {
      case In::Group1:
        return w->GroupBox1;
      case In::Group3:
        return w->GroupBox3;
      case In::Page1:
        return pages[1];
      case In::Page2:
        return pages[2];
      case In::Page3:
        return pages[3];
      default:
        return content;
    }
  }

  void Place(QWidget* c, const char* name, int l, int t, int wd, int h, Anchors a) {
    c->setObjectName(QString::fromUtf8(name));
    w->Placement->Add(c, QRect(l, t, wd, h), a);
  }

  QLabel* MakeLabel(const LabelDef& def, bool opaque = false, const Anchors* anchors = nullptr) {
    const LabelDef d = Placed(def);
    auto* l = new QLabel(QString::fromUtf8(d.caption), ParentOf(d.parent));
    l->setFont(SmallSystem(d.size, d.bold));
    l->setAlignment(AlignOf(d.align));
    if (d.help && *d.help) l->setToolTip(QString::fromUtf8(d.help));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAutoFillBackground(opaque);
    Place(l, d.name, d.left, d.top, d.width, d.height,
          anchors ? *anchors : d.parent == In::Window ? kTopLeft : kTopRight);
    return l;
  }

  template <std::size_t N>
  void MakeLabels(const LabelDef (&defs)[N], bool opaque = false) {
    for (const LabelDef& d : defs) MakeLabel(d, opaque);
  }
};

void WinDifference::Layout() {
  setWindowTitle(QStringLiteral("Difference"));
  MenuBar1().AttachTo(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("DifferenceContent"));
  content_->setAutoFillBackground(true);
  QPalette pal = content_->palette();
  pal.setColor(QPalette::Window, QColor(203, 203, 203));
  content_->setPalette(pal);
  // Tall enough for the whole "Test Specimen" group (it ends at 651).
  content_->setMinimumSize(865, 655);
  content_->setMaximumSize(32000, 32000);
  setCentralWidget(content_);
  content_->resize(kDesignWidth, kDesignHeight);
  resize(kDesignWidth, kDesignHeight + (menuBar() ? menuBar()->sizeHint().height() : 0));
  Placement = new AnchoredLayout(content_, QSize(kDesignWidth, kDesignHeight));
}

void WinDifference::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  _CreateControls3();
  _CreateControls4();
  Placement->Apply();
}

namespace {
DifferenceFormBuilder* gBuilder = nullptr;  // lives while the batches run
}

void WinDifference::_CreateControls0() {
  static DifferenceFormBuilder b;
  b = DifferenceFormBuilder{this, content_, {}};
  gBuilder = &b;
  GroupBox1 = new QGroupBox(QStringLiteral("Test Specimen"), content_);
  GroupBox1->setFont(SmallSystem(11, true));
  b.Place(GroupBox1, "GroupBox1", 366, 208, 267, 443, kTopRight);
  b.MakeLabels(kBatch0);
  LblPassFail = LabelControl(QStringLiteral("LblPassFail"));
  PnlDensity = new QStackedWidget(GroupBox1);
  for (int i = 0; i < 4; ++i) {
    b.pages[i] = new QWidget(PnlDensity);
    b.pages[i]->setObjectName(QStringLiteral("PnlDensityPage%1").arg(i + 1));
    PnlDensity->addWidget(b.pages[i]);
  }
  PnlDensity->setCurrentIndex(0);
  b.Place(PnlDensity, "PnlDensity", kPanelLeft, 524, kPanelRight - kPanelLeft, 120, kTopRight);
  b.MakeLabels(kBatch0b);
}

void WinDifference::_CreateControls1() { gBuilder->MakeLabels(kBatch1); }

void WinDifference::_CreateControls2() { gBuilder->MakeLabels(kBatch2); }

void WinDifference::_CreateControls3() {
  DifferenceFormBuilder& b = *gBuilder;
  b.MakeLabels(kBatch3);
  TxtObsIllum = LabelControl(QStringLiteral("TxtObsIllum"));
  TxtObsIllum->setFont(SmallSystem(10, false, true));
  for (const SeparatorDef& s : kSeparators) {
    auto* line = new QFrame(GroupBox1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    b.Place(line, s.name, kPanelLeft, s.top, kPanelRight - kPanelLeft, 4, kTopRight);
  }
  b.MakeLabels(kBatch3b);
  GroupBox3 = new QGroupBox(QStringLiteral("All Test Specimens"), content_);
  GroupBox3->setFont(SmallSystem(11, true));
  b.Place(GroupBox3, "GroupBox3", 641, 440, 210, 125, kTopRight);
  b.MakeLabels(kStatistics3, true);
  LblMetric = LabelControl(QStringLiteral("LblMetric"));
}

void WinDifference::_CreateControls4() {
  DifferenceFormBuilder& b = *gBuilder;
  b.MakeLabels(kStatistics4, true);
  LblMean = LabelControl(QStringLiteral("LblMean"));
  LblStdDev = LabelControl(QStringLiteral("LblStdDev"));
  LblMaximum = LabelControl(QStringLiteral("LblMaximum"));
  const Anchors leftBottom{true, false, false, true}, leftRightBottom{true, false, true, true};
  LblNRefSpecimens = b.MakeLabel({"LblNRefSpecimens", In::Window, "0 specimens", 10, 625, 175, 20, 10, false, 'c', ""},
                                 true, &leftBottom);
  LblNTestSpecimens = b.MakeLabel(
      {"LblNTestSpecimens", In::Window, "0 specimens", 180, 625, 175, 20, 10, false, 'c', ""}, true, &leftRightBottom);

  Rectangle1 = new QFrame(content_);
  Rectangle1->setAutoFillBackground(true);
  QPalette rp = Rectangle1->palette();
  rp.setColor(QPalette::Window, Qt::black);
  Rectangle1->setPalette(rp);
  Rectangle1->setFrameShape(QFrame::NoFrame);
  b.Place(Rectangle1, "Rectangle1", 0, 0, 865, 27, Anchors{true, true, true, false});

  BvlInspector = new QToolButton(Rectangle1);
  BvlInspector->setIcon(QIcon(QPixmap::fromImage(Pictures::inspector_icon())));
  BvlInspector->setIconSize(QSize(22, 22));
  BvlInspector->setAutoRaise(true);
  BvlInspector->setFocusPolicy(Qt::NoFocus);
  BvlInspector->setToolTip(QStringLiteral("Opens or closes the difference inspector"));
  b.Place(BvlInspector, "BvlInspector", 810, 0, 26, 26, kTopRight);

  ColorPatch1 = new ColorPatch(content_);
  ColorPatch1->NumColorsToShow = 0;
  ColorPatch1->ShowIdentifiers = true;
  ColorPatch1->NeedsRedrawing = false;
  ColorPatch1->setFocusPolicy(Qt::NoFocus);
  b.Place(ColorPatch1, "ColorPatch1", 641, 222, 208, 208, kTopRight);

  Label1 = b.MakeLabel({"Label1", In::Window, "Reference", 10, 30, 130, 20, 11, true, 'l', ""}, true);
  Label2 = b.MakeLabel({"Label2", In::Window, "Test", 180, 30, 172, 20, 11, true, 'l', ""}, true);
  for (QLabel* l : {Label1, Label2}) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(203, 203, 203));
    l->setPalette(p);
  }

  auto makeList = [&](const char* name, int left, const QStringList& headings, const QString& widths,
                      Anchors anchors) {
    auto* l = new CustomListBoxDifference(content_);
    l->SetHeadings(headings);
    l->SetColumnWidths(widths);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setFont(SmallSystem(10, false));
    l->header()->setSectionsMovable(false);
    l->header()->setSectionResizeMode(QHeaderView::Fixed);
    l->setDropIndicatorShown(false);
    l->setAcceptDrops(true);
    b.Place(l, name, left, 48, 175, 565, anchors);
    return l;
  };
  LstReferenceView = makeList("LstReference", 10, {QStringLiteral(" "), QStringLiteral("Id"), QString()},
                              QStringLiteral("24,*,0"), Anchors{true, true, false, true});
  LstTestView = makeList("LstTest", 185,
                         {QStringLiteral(" "), QStringLiteral("Id"), QStringLiteral("P/F"), QStringLiteral(" ")},
                         QStringLiteral("24,*,50,0"), Anchors{true, true, true, true});
  LstReferenceView->SetTextColumn(1);
  LstTestView->SetTextColumn(1);
  LstReferenceView->setDragEnabled(false);
  LstTestView->setDragEnabled(true);

  DiffGraph = new Graph2D(content_);
  DiffGraph->ShowScaleLabelH = true;
  DiffGraph->ShowScaleLabelV = true;
  DiffGraph->TickMarkLabelFormatH = "-0.0";
  DiffGraph->TickMarkLabelFormatV = "-0.0";
  DiffGraph->ShowAxes = true;
  DiffGraph->AxesColor = Color{192, 192, 192};
  DiffGraph->ShowGridH = false;
  DiffGraph->ShowGridV = false;
  DiffGraph->GridLineColor = Color{224, 224, 224};
  DiffGraph->ShowLegend = false;
  DiffGraph->ShowBackgroundImage = false;
  DiffGraph->MagEnabledH = true;
  DiffGraph->MagEnabledV = true;
  DiffGraph->TitleFont = "SmallSystem";
  DiffGraph->TickMarkLabelFont = "SmallSystem";
  DiffGraph->ScaleLabelFont = "SmallSystem";
  DiffGraph->setFocusPolicy(Qt::StrongFocus);
  b.Place(DiffGraph, "DiffGraph", 380, 45, 466, 160, kTopRight);
  DiffGraphModel = DiffGraph;

  BtnShowChart = new QPushButton(QStringLiteral("Show Chart"), content_);
  BtnShowChart->setFont(SmallSystem(10, false));
  b.Place(BtnShowChart, "BtnShowChart", 698, 590, 100, 20, kTopRight);
  gBuilder = nullptr;

  setTabOrder(LstReferenceView, LstTestView);
  setTabOrder(LstTestView, DiffGraph);
  setTabOrder(DiffGraph, BtnShowChart);
}

QWidget* WinDifference::Control(const QString& name) const {
  if (!content_) return nullptr;
  return content_->findChild<QWidget*>(name);
}

QLabel* WinDifference::LabelControl(const QString& name) const { return qobject_cast<QLabel*>(Control(name)); }
