/*
 * Builds, once, the fixed table of rows that describes every control of the preferences window:
 * kind, name, container, place, tab number, starting text and state. One function per page appends
 * its rows to a shared Builder, and Build runs them between the outer frame and the row of
 * segments. Rows() keeps the finished list for the life of the program, and FindRow indexes it by
 * name with pointers into that list, so it must never change after the first call. PageOf and
 * TabOf work out where a control is shown by following the parent names from row to row.
 */
#include "preferences/win_preferences_form.h"

#include <QHash>

#include "preferences/preferences_rules.h"
#include "platform/number_format.h"

namespace PreferencesForm {

namespace {

using K = Kind;

// A QString because the threshold labels glue it to text read as Latin-1, which cannot hold this
// sign. It is set up at program start, so Rows() must not be called from another file's static
// initialiser, where it might still be unbuilt.
const QString kDelta = QString(QChar(0x2206));

// Appends rows in call order. Each container is added before the rows that name it as parent, and
// new rows should keep to that. Positions share one origin and are not relative to the parent:
// GroupBox16 is at 40,349 and its well CSelCollLine at 70,371, so moving a container means moving
// the rows inside it too. Tab numbers repeat between containers and can be compared only among
// rows with the same parent.
class Builder {
 public:
  // Open to the page functions because some of them correct the row just added through
  // rows.back().
  std::vector<Row> rows;

  // A control inside a named container (or the window when parent is empty).
  void Add(Kind k, const char* name, const char* parent, int x, int y, int w, int h, int tab, const QString& text = {},
           int initial = 0, const char* help = "", unsigned flags = 0) {
    // The values are matched to Row's fields by position, so a change in that struct's field order
    // has to be repeated here and in OnTab. The page is -1 because a control inside a container
    // has none of its own; PageOf finds it through the parents.
    rows.push_back({k, QString::fromLatin1(name), QString::fromLatin1(parent), -1, x, y, w, h, tab, text, initial,
                    QString::fromUtf8(help), flags});
  }
  // A control directly on page `page` of the page panel.
  void OnPage(int page, Kind k, const char* name, int x, int y, int w, int h, int tab, const QString& text = {},
              int initial = 0, const char* help = "", unsigned flags = 0) {
    // Add leaves the page at -1, so it is set afterwards on the last row. Nothing may be appended
    // between these two statements, or the wrong row gets the page.
    Add(k, name, "PnlPrefs", x, y, w, h, tab, text, initial, help, flags);
    rows.back().page = page;
  }
  // Stores the tab number in the row's page field, so for children of TabPanel1 that field means a
  // tab of the small panel and not a page of the window. PageOf and TabOf both depend on this. The
  // name is a QString because the All and None buttons have composed names.
  void OnTab(int tab, Kind k, const QString& name, int x, int y, int w, int h, int tabIndex, const QString& text,
             int initial, unsigned flags) {
    rows.push_back({k, name, QStringLiteral("TabPanel1"), tab, x, y, w, h, tabIndex, text, initial, QString(), flags});
  }
  void Label(const char* name, const char* parent, int x, int y, int w, int h, int tab, const char* text,
             unsigned flags = 0) {
    Add(K::Label, name, parent, x, y, w, h, tab, QString::fromUtf8(text), 0, "", flags);
  }
  // Here the flags come before the help text, the other way round from Add. Flags passed by a
  // caller replace the default, so AlignRight has to be repeated when another flag is added, and a
  // plain 0 turns it off.
  void Field(const char* name, const char* parent, int x, int y, int w, int h, int tab, const char* text,
             unsigned flags = AlignRight, const char* help = "") {
    Add(K::TextField, name, parent, x, y, w, h, tab, QString::fromLatin1(text), 0, help, flags);
  }
  // Fixes the size of every well at 40 x 20, so callers give only its place.
  void Well(const char* name, const char* parent, int x, int y, int tab) {
    Add(K::ColourWell, name, parent, x, y, 40, 20, tab);
  }
  // Fixes the size at 13 x 21. The row holds no link to the field the arrows step; they only stand
  // beside it.
  void Arrows(const char* name, const char* parent, int x, int y, int tab) {
    Add(K::Arrows, name, parent, x, y, 13, 21, tab);
  }
  void Sep(const char* name, const char* parent, int x, int y, int w, int tab) {
    Add(K::Separator, name, parent, x, y, w, 4, tab);
  }
};

// Fills page 0 with two panels side by side: spectral graph settings from x 30 to 260, and
// colorimetry from 270 to 790, which is also the right edge of PnlPrefs (30 + 760).
void CollectionPage(Builder& b) {
  b.OnPage(0, K::RoundRectangle, "RoundRectangle1", 30, 58, 230, 505, 51, {}, 0x909090);
  b.OnPage(0, K::Label, "Label69", 30, 38, 230, 20, 52, QStringLiteral("Spectral Graph"), 0, "",
           Bold | Size11 | AlignCenter);
  // Short name for the parent of the rows below; the two group boxes inside it become parents in
  // their turn.
  const char* rr = "RoundRectangle1";
  // A popup's items are separated by bars and its starting item is counted from 0.
  b.Add(K::Popup, "PopCollYAxisScaling", rr, 45, 83, 200, 18, 1, QStringLiteral("Linear|Logarithmic"), 0,
        "Vertical axis scaling");
  b.Label("StaticText191", rr, 40, 62, 100, 20, 2, "Vertical Axis", Bold);
  b.Label("Label10", rr, 45, 113, 180, 20, 3, "Reflectance/Transmittance Scale:");
  // Buttons of one choice share a parent and start with exactly one of them on, here 0-1. The
  // line, background and marker choices follow the same pattern, so a new button belongs under the
  // same parent with a starting state of 0.
  b.Add(K::Radio, "RdoCollScale1", rr, 70, 133, 50, 20, 4, QStringLiteral("0-1"), 1);
  b.Add(K::Radio, "RdoCollScale100", rr, 150, 133, 70, 20, 5, QStringLiteral("0-100%"), 0);
  b.Label("Label9", rr, 45, 163, 100, 20, 6, "Log scale minimum:", AlignRight);
  // The flags are 0 here, which drops the usual right alignment.
  b.Field("FldCollLogScaleMin", rr, 155, 163, 50, 22, 7, "0.01", 0, "Spectral graph logarithmic scale minimum value.");
  b.Label("StaticText1911", rr, 40, 240, 100, 20, 8, "Grid", Bold);
  b.Add(K::CheckBox, "ChkCollShowGrid", rr, 50, 259, 80, 20, 9, QStringLiteral("Show"), 1, "Show spectrum graph grid",
        Bold);
  b.Well("CSelCollGrid", rr, 152, 259, 10);
  b.Add(K::CheckBox, "ChkDataDisplay", rr, 45, 443, 175, 20, 22, QStringLiteral("Show 1 nm data"), 0,
        "Graph 1 nm interpolated data", Bold);
  b.Add(K::Popup, "PopCollEmisLightScale", rr, 50, 215, 200, 18, 23,
        QStringLiteral("Maximum of each|Maximum of all|560 nm"), 0, "Scaling method");
  b.Label("StaticText43", rr, 45, 192, 130, 20, 24, "Emissive Scaling", Bold);
  b.Sep("Separator2", rr, 45, 189, 200, 26);
  b.Sep("Separator5", rr, 45, 237, 200, 27);
  b.Add(K::GroupBox, "GroupBox16", rr, 40, 349, 206, 90, 28, QStringLiteral("Line"), 0, "", Bold);
  b.Add(K::GroupBox, "GroupBox1", rr, 40, 294, 206, 50, 29, QStringLiteral("Background"), 0, "", Bold);
  b.Add(K::Radio, "RdoCollLineSpecimen", "GroupBox16", 130, 371, 80, 20, 0, QStringLiteral("Specimen"), 0,
        "Graph drawn with specimen's color");
  b.Well("CSelCollLine", "GroupBox16", 70, 371, 1);
  // Has no caption because the colour well beside it serves as one: the button covers x 50 to 70
  // and CSelCollLine begins at 70. RdoCollBackColor and RdoMarker are paired with their wells in
  // the same way.
  b.Add(K::Radio, "RdoCollLine", "GroupBox16", 50, 371, 20, 20, 2, {}, 1, "Graph drawn with swatch color", Size11);
  b.Label("StaticText31", "GroupBox16", 99, 417, 70, 20, 3, "Width", AlignCenter);
  // The handlers Arrows_Up and Arrows_Down are told which arrows were pressed by name, so a row
  // like this cannot be renamed on its own.
  b.Arrows("UpDownArrows4", "GroupBox16", 174, 400, 4);
  b.Field("FldCollLineWidth", "GroupBox16", 99, 401, 70, 18, 5, "2", AlignRight | Size11);
  b.Add(K::Radio, "RdoCollBackSpectrum", "GroupBox1", 130, 315, 86, 20, 0, QStringLiteral("Spectrum"), 0);
  b.Well("CSelCollBackground", "GroupBox1", 70, 315, 1);
  b.Add(K::Radio, "RdoCollBackColor", "GroupBox1", 50, 315, 20, 20, 2, {}, 1);
  // Added through OnPage because it hangs directly on the page panel. Sep would leave its page at
  // -1, and PageOf would then report no page for it.
  b.OnPage(0, K::Separator, "Separator25", 45, 288, 200, 4, 56);

  b.OnPage(0, K::RoundRectangle, "RoundRectangle2", 270, 58, 520, 505, 53, {}, 0x909090);
  b.OnPage(0, K::Label, "Label70", 270, 38, 520, 20, 54, QStringLiteral("Colorimetry"), 0, "",
           Bold | Size11 | AlignCenter);
  const char* r2 = "RoundRectangle2";
  // A text starting with @ names a list instead of spelling out the items. The starting index 4
  // counts within that list, so reordering the list changes the default here and in
  // PopDiffIlluminant and PopSearchIlluminant.
  b.Add(K::Popup, "PopDefIllum", r2, 358, 113, 100, 20, 1, QStringLiteral("@illum"), 4);
  b.Add(K::Popup, "PopDefObs", r2, 358, 88, 100, 20, 2, QString::fromUtf8("2°|10°"), 0);
  b.Add(K::CheckBox, "ChkLinkRGBToIlluminant", r2, 294, 198, 120, 20, 6, QStringLiteral("Link with Illuminant"), 1);
  b.Add(K::Popup, "PopRGBSpace", r2, 294, 170, 110, 20, 7, QStringLiteral("@rgb"), 11);
  // The slider and the field next to it show the same quantity, so both start at 200; change the
  // two together. The Difference and Search pages have their own pair with the same start.
  b.Add(K::Slider, "SldCollLa", r2, 285, 334, 151, 20, 8, {}, 200, "Adapting field luminance");
  b.Field("FldCIECAM02La", r2, 440, 331, 40, 18, 14, "200", AlignRight, "Adapting field luminance");
  b.Add(K::Popup, "PopCollLightUnits", r2, 285, 270, 90, 16, 17, QStringLiteral("lx|W/(m^2)"), 0,
        "Selects emissive-light photometric lux or radiometric mW/(m^2) display");
  b.Add(K::Popup, "PopCollMonitorUnits", r2, 390, 270, 90, 16, 18, QStringLiteral("cd/m^2|W/(m^2 sr)"), 0,
        "Selects emissive-monitor photometric cd/m^2 or radiometric mW/(m^2 sr) display");
  // Index 2 of dark, dim and average selects average, as it does for the surround popups of the
  // Difference and Search pages.
  b.Add(K::Popup, "PopCollViewCond", r2, 318, 377, 130, 16, 19, QStringLiteral("dark|dim|average"), 2,
        "Sample surround brightness");
  b.Label("StaticText19112", r2, 280, 65, 100, 20, 0, "Viewing Conditions", Bold);
  b.Label("StaticText3", r2, 288, 113, 60, 20, 3, "Illuminant:", AlignRight);
  b.Label("StaticText2", r2, 288, 88, 60, 20, 4, "Observer:", AlignRight);
  b.Label("StaticText191121", r2, 280, 145, 100, 20, 5, "RGB Space", Bold);
  b.Label("StaticText25", r2, 285, 252, 90, 18, 9, "Light", AlignCenter);
  b.Label("StaticText24", r2, 390, 252, 90, 18, 10, "Monitor", AlignCenter);
  b.Label("StaticText23", r2, 280, 296, 130, 18, 11, "CIECAM02", Bold);
  b.Sep("Separator6", r2, 285, 290, 195, 12);
  b.Label("StaticText12", r2, 285, 316, 150, 18, 13, "Ambient Luminance", AlignCenter);
  b.Label("StaticText22", r2, 280, 232, 150, 18, 15, "Light Measurement Units", Bold);
  b.Label("StaticText39", r2, 318, 359, 130, 18, 16, "Surround", AlignCenter);
  b.Sep("Separator28", r2, 285, 223, 195, 21);
  b.Label("Label8", r2, 500, 65, 220, 20, 20, "Items to Display", Bold);
  // Has to come before the loop, whose rows name it as their parent. The caption order sets the
  // tab numbers 0 to 3 that kinds, buttonTabs and each display item's tab refer to.
  b.OnPage(0, K::TabPanel, "TabPanel1", 500, 82, 280, 470, 55, QStringLiteral("Light|Monitor|Reflective|Transmissive"),
           0);

  // Middle part of the button names, in tab order: tab 2 gives BtnReflAll and BtnReflNone.
  const char* kinds[] = {"Emis", "Mon", "Refl", "Trans"};
  // Tab numbers of the All and None buttons on each tab. They are written out and not counted from
  // DisplayItems, so adding a display item does not shift them.
  const int buttonTabs[4][2] = {{10, 11}, {10, 11}, {15, 16}, {14, 15}};
  for (int tab = 0; tab < 4; ++tab) {
    // Goes through the whole list once per tab and takes the items that belong to it; an item with
    // a tab outside 0 to 3 would get no row. A hidden item still gets its row, with the Hidden
    // flag, so FindRow can find it.
    for (const PreferencesRules::DisplayItem& d : PreferencesRules::DisplayItems())
      if (d.tab == tab)
        b.OnTab(tab, K::CheckBox, QString::fromLatin1(d.check), 545, d.y, 190, 20, d.tabIndex,
                QString::fromLatin1(d.caption), d.initial ? 1 : 0, d.hidden ? Hidden : 0u);
    const QString prefix = QStringLiteral("Btn") + QString::fromLatin1(kinds[tab]);
    b.OnTab(tab, K::PushButton, prefix + QStringLiteral("All"), 545, 120, 60, 18, buttonTabs[tab][0],
            QStringLiteral("All"), 0, 0);
    b.OnTab(tab, K::PushButton, prefix + QStringLiteral("None"), 675, 120, 60, 18, buttonTabs[tab][1],
            QStringLiteral("None"), 0, 0);
  }
}

// Puts all of page 1 in a single group box, with separators between the blocks for axes, marker,
// connecting line, pair line, arrowheads and spectral locus.
void Graph2DPage(Builder& b) {
  b.OnPage(1, K::GroupBox, "GroupBox13", 230, 40, 350, 435, 61, QStringLiteral("Spectral Graph"), 0, "",
           Bold | Size11);
  const char* g = "GroupBox13";
  // Both axis popups take their items from the same list and differ only in the starting index: 8
  // for the vertical axis, 7 for the horizontal.
  b.Add(K::Popup, "PopVAxis", g, 425, 82, 100, 20, 42, QStringLiteral("@axes"), 8);
  b.Add(K::Popup, "PopHAxis", g, 305, 82, 100, 20, 43, QStringLiteral("@axes"), 7);
  b.Label("StaticText231", g, 425, 63, 100, 20, 44, "Vertical", AlignCenter);
  b.Label("StaticText221", g, 305, 63, 100, 20, 45, "Horizontal", AlignCenter);
  b.Label("StaticText21", g, 240, 63, 100, 20, 46, "Axes", Bold);
  b.Label("Label72", g, 387, 116, 40, 20, 0, "Axes", AlignRight);
  b.Well("CSelGraph2DAxes", g, 434, 116, 1);
  b.Well("CSelGraph2DBackground", g, 335, 153, 39);
  b.Well("CSelGraph2DGrid", g, 335, 116, 40);
  b.Label("StaticText171", g, 240, 152, 100, 20, 41, "Background", Bold);
  b.Add(K::CheckBox, "ChkGraph2DShowGrid", g, 240, 116, 80, 20, 48, QStringLiteral("Grid"), 0, "Show graph grid", Bold);
  b.Well("CSelMarkerOutline", g, 530, 204, 13);
  b.Well("CSelMarker", g, 270, 204, 14);
  b.Label("StaticText14", g, 479, 204, 45, 20, 21, "Outline", AlignRight);
  b.Label("StaticText15", g, 240, 183, 100, 20, 31, "Marker", Bold);
  b.Add(K::Radio, "RdoMarker", g, 250, 204, 20, 20, 32, {}, 0, "Draw graph with swatch color", Size11);
  b.Add(K::Radio, "RdoSpecimen1", g, 320, 204, 74, 20, 33, QStringLiteral("Specimen"), 1,
        "Draw graph with specimen's color");
  b.Label("StaticText13", g, 394, 222, 60, 20, 34, "Size", AlignCenter);
  // AlignRight is repeated because naming a digit mask replaces Field's default flags.
  b.Field("FldMarkerSize", g, 404, 205, 40, 18, 35, "7", AlignRight | MaskTwoDigits);
  b.Arrows("ArwMarkerSize", g, 449, 204, 37);
  b.Well("CSelConnect", g, 434, 252, 12);
  b.Field("FldConnectLineWidth", g, 508, 252, 40, 20, 23, "1", AlignRight | MaskOneDigit);
  b.Label("StaticText5", g, 498, 272, 60, 20, 24, "Line width", AlignCenter);
  b.Arrows("ArwConnectLineWidth", g, 555, 251, 25);
  b.Add(K::CheckBox, "ChkJoin", g, 335, 252, 80, 20, 26, QStringLiteral("Join"), 0,
        "Join the first and last points in the group", Bold);
  b.Add(K::CheckBox, "ChkConnect", g, 240, 252, 80, 20, 27, QStringLiteral("Connect"), 0,
        "Connect group points with a line", Bold);
  b.Label("StaticText141", g, 240, 303, 45, 20, 3, "Pair Line", Bold);
  b.Well("CSelPair", g, 434, 303, 11);
  b.Label("StaticText4", g, 498, 322, 60, 20, 28, "Line width", AlignCenter);
  b.Field("FldPairLineWidth", g, 508, 303, 40, 20, 29, "1", AlignRight | MaskOneDigit);
  b.Arrows("ArwPairLineWidth", g, 555, 302, 30);
  b.Label("StaticText251", g, 422, 372, 60, 20, 15, "Width", AlignCenter);
  b.Arrows("ArwArrowWidth", g, 477, 354, 16);
  b.Field("FldArrowWidth", g, 432, 353, 40, 20, 17, "6", AlignRight | MaskOneDigit);
  b.Field("FldArrowLength", g, 356, 353, 40, 20, 18, "6", AlignRight | MaskOneDigit);
  b.Arrows("ArwArrowLength", g, 401, 354, 19);
  b.Add(K::CheckBox, "ChkArrowHeads", g, 240, 353, 100, 20, 20, QStringLiteral("Arrowheads"), 0, "", Bold);
  b.Label("StaticText241", g, 346, 372, 60, 20, 36, "Length", AlignCenter);
  b.Well("CSelLocus", g, 434, 427, 6);
  b.Add(K::Popup, "PopLocus", g, 265, 427, 115, 20, 7, QStringLiteral("1931 2-degree|1964 10-degree"), 0);
  b.Add(K::CheckBox, "ChkShowLocus", g, 240, 401, 120, 20, 8, QStringLiteral("Spectral Locus"), 0,
        "Show spectral locus", Bold | Size11);
  b.Field("FldLocusLineWidth", g, 508, 427, 40, 20, 9, "1", AlignRight | Size11);
  b.Arrows("ArwLocusLineWidth", g, 554, 427, 10);
  b.Label("StaticText7", g, 498, 446, 60, 20, 50, "Line Width", AlignCenter);
  b.Sep("Separator9", g, 240, 393, 330, 2);
  b.Sep("Separator8", g, 240, 340, 330, 4);
  b.Sep("Separator27", g, 240, 178, 330, 5);
  b.Sep("Separator7", g, 240, 293, 330, 22);
  b.Sep("Separator21", g, 240, 244, 330, 38);
  b.Sep("Separator20", g, 240, 108, 330, 47);
  b.Sep("Separator19", g, 240, 144, 330, 49);
}

// Fills page 2 with four group boxes: spectral graph, difference chart and colorimetry stacked on
// the left, thresholds on the right. The threshold rows are generated from
// PreferencesRules::ThresholdFields; the others are written out.
void DifferencePage(Builder& b) {
  b.OnPage(2, K::GroupBox, "GroupBox6", 140, 180, 250, 135, 160, QStringLiteral("Difference Chart"), 0, "",
           Bold | Size11);
  const char* c = "GroupBox6";
  b.Well("CSelDiffChartSurround", c, 245, 205, 0);
  // The zones' scale starts at 0, in the system's number format as the zone fields show theirs.
  b.Add(K::Label, "Label66", c, 154, 271, 25, 20, 1, Platform::Format(0.0, u"0.0"), 0, "", AlignCenter);
  // The five zone bars are listed from right to left. Each is 40 wide and starts where its
  // neighbour ends, from 165 to 365 without a gap, so changing one width means moving the others.
  b.Add(K::Rectangle, "Rectangle5", c, 325, 255, 40, 15, 2, {}, 0xFF98A0, "", Disabled);
  b.Add(K::Rectangle, "Rectangle4", c, 285, 255, 40, 15, 3, {}, 0xFFC490);
  b.Add(K::Rectangle, "Rectangle3", c, 245, 255, 40, 15, 4, {}, 0xFFFF90);
  b.Add(K::Rectangle, "Rectangle2", c, 205, 255, 40, 15, 5, {}, 0xC0FF74);
  b.Add(K::Rectangle, "Rectangle1", c, 165, 255, 40, 15, 6, {}, 0x74FF80);
  b.Label("Label65", c, 164, 291, 200, 20, 7, "Delta values", AlignCenter);
  // Four limits divide the five bars, and each field is centred under the border it sets: FldZone3
  // covers 308 to 343, middle 325.5, below the edge at 325. The starting limits rise from left to
  // right, 1.0 to 4.0.
  b.Field("FldZone3", c, 308, 271, 35, 20, 8, "4.0");
  b.Field("FldZone2", c, 268, 271, 35, 20, 9, "3.0");
  b.Field("FldZone1", c, 228, 271, 35, 20, 10, "2.0");
  b.Field("FldZone0", c, 188, 271, 35, 20, 11, "1.0");
  b.Label("StaticText1811", c, 150, 230, 95, 20, 12, "Difference Zones", Bold);
  b.Sep("Separator18", c, 150, 230, 225, 13);
  b.Label("Label64", c, 150, 195, 80, 20, 14, "Surround", Bold);

  b.OnPage(2, K::GroupBox, "GroupBox7", 140, 40, 250, 135, 161, QStringLiteral("Spectral Graph"), 0, "",
           Bold | Size11);
  const char* s = "GroupBox7";
  b.Add(K::CheckBox, "ChkDiffShowGrid", s, 150, 65, 50, 20, 0, QStringLiteral("Grid"), 0, "Show spectrum graph grid",
        Bold);
  b.Well("CSelDiffGrid", s, 205, 65, 1);
  b.Sep("Separator16", s, 150, 90, 225, 2);
  b.Arrows("UpDownArrows2", s, 326, 133, 3);
  b.Field("FldDiffLineWidth", s, 282, 133, 40, 20, 4, "1");
  b.Label("StaticText310", s, 268, 153, 70, 20, 5, "Line width", AlignCenter);
  b.Well("CSelDiffLine", s, 205, 133, 6);
  b.Label("StaticText20", s, 150, 129, 100, 20, 7, "Line", Bold);
  b.Sep("Separator17", s, 150, 125, 225, 8);
  b.Well("CSelDiffBackground", s, 248, 100, 9);
  b.Label("StaticText19", s, 150, 95, 100, 20, 10, "Background", Bold);
  b.Label("Label71", s, 245, 65, 40, 20, 12, "Axes", AlignRight);
  b.Well("CSelDiffAxesColor", s, 292, 65, 11);

  b.OnPage(2, K::GroupBox, "GroupBox9", 420, 38, 330, 552, 163, QStringLiteral("Thresholds"), 0, "", Bold | Size11);
  const char* t = "GroupBox9";
  const unsigned heading = Bold | Size11;
  b.Label("StaticText161112", t, 435, 104, 80, 20, 0, "\u2206E", heading);
  b.Label("StaticText161111111", t, 435, 400, 80, 20, 1, "Density", heading);
  b.Label("StaticText16111111", t, 435, 373, 80, 20, 2, "Photometry", heading);
  b.Label("StaticText1611111", t, 435, 321, 80, 20, 3, "CIECAM02", heading);
  b.Label("StaticText161111", t, 435, 269, 80, 20, 4, "CIELUV 1976", heading);
  b.Label("StaticText16111", t, 435, 216, 80, 20, 5, "CIELAB 1976", heading);
  b.Label("StaticText1611", t, 435, 164, 80, 20, 6, "CIE XYZ", heading);
  b.Sep("Separator15", t, 435, 397, 300, 7);
  b.Sep("Separator14", t, 435, 370, 300, 8);
  b.Sep("Separator13", t, 435, 318, 300, 9);
  b.Sep("Separator12", t, 435, 266, 300, 10);
  b.Sep("Separator11", t, 435, 213, 300, 11);
  b.Sep("Separator10", t, 435, 159, 300, 12);
  b.Label("Label24", t, 435, 58, 95, 20, 13, "Pass/Fail Metric", Bold | Size11);
  b.Add(K::Popup, "PopPFMetric", t, 555, 59, 80, 20, 14, QStringLiteral("dE(ab)|dE(CMC)|dE94|dE2000|dCCT"), 0);
  // The fields take the focus bottom row first, each row from the right.
  const auto fields = PreferencesRules::ThresholdFields();
  // A field's rank is the number of fields that come before it: those lower down, and those
  // further right in the same row. The bottom right field gets 0; with two fields in the bottom
  // row, the left one gets 1 and the row above begins at 2. Ranks are distinct as long as no two
  // fields share a position.
  auto focusRank = [&](const PreferencesRules::ThresholdField& f) {
    int rank = 0;
    for (const auto& o : fields)
      if (o.y > f.y || (o.y == f.y && o.x > f.x)) ++rank;
    return rank;
  };
  for (const PreferencesRules::ThresholdField& f : fields) {
    // Starts at 15 because the headings, separators and metric popup above use 0 to 14 in this
    // box.
    const int tab = 15 + focusRank(f);
    // A field with a second label gets a delta label plus a lower, right-aligned one beside it;
    // the others get a single label.
    if (f.subLabel) {
      // Only x 536 counts as the first column. Any other field with a second label is laid out as
      // the second column, whose lower label stands at a fixed 608, so moving either column means
      // changing these numbers too.
      const bool first = f.x == 536;
      b.Label(f.label, t, f.x - (first ? 32 : 43), f.y - 1, 20, 20, 100, "");
      // Label takes only a narrow string, so the row is added empty and its text set here. This
      // must happen before the next row is added, because rows.back() would then be a different
      // label.
      b.rows.back().text = kDelta + QString::fromLatin1(f.text);
      b.Label(f.subLabel, t, first ? 512 : 608, f.y + 4, first ? 20 : 30, 20, 100, f.subText, AlignRight);
    } else {
      // Ends 4 pixels left of the field: it starts at x - 36 and is 32 wide. The shared tab number
      // 100 keeps these labels out of the fields' numbering.
      b.Label(f.label, t, f.x - 36, f.y - 1, 32, 20, 100, "", AlignRight);
      b.rows.back().text = kDelta + QString::fromLatin1(f.text);
    }
    b.Field(f.field, t, f.x, f.y, 30, 20, tab, f.initial);
  }

  // These viewing conditions are separate controls from those of the Collection and Search pages,
  // but start the same: first observer, illuminant 4, luminance 200, average surround.
  b.OnPage(2, K::GroupBox, "GroupBox15", 140, 320, 250, 270, 162, QStringLiteral("Colorimetry"), 0, "", Bold | Size11);
  const char* m = "GroupBox15";
  b.Label("StaticText301", m, 150, 336, 130, 18, 0, "Viewing Conditions", Bold);
  b.Label("StaticText281", m, 159, 353, 90, 18, 1, "Observer", AlignCenter);
  b.Label("StaticText291", m, 264, 353, 90, 18, 2, "Illuminant", AlignCenter);
  b.Add(K::Popup, "PopDiffObserver", m, 159, 369, 90, 20, 3, QString::fromUtf8("1931 2°|1964 10°"), 0,
        "Selects the Standard Observer for colorimetric calculations");
  b.Add(K::Popup, "PopDiffIlluminant", m, 264, 369, 90, 20, 4, QStringLiteral("@illum"), 4,
        "Selects the Standard Illuminant for colorimetric calculations");
  b.Sep("Separator29", m, 150, 394, 220, 5);
  b.Label("StaticText2321", m, 150, 396, 130, 18, 6, "CIECAM02", Bold);
  b.Label("StaticText1211", m, 159, 411, 150, 18, 7, "Ambient Luminance", AlignCenter);
  b.Add(K::Slider, "SldDiffLa", m, 159, 429, 151, 20, 8, {}, 200, "Adapting field luminance");
  b.Field("FldDiffCIECAM02La", m, 315, 425, 40, 20, 9, "200", AlignRight, "Adapting field luminance");
  b.Label("StaticText3911", m, 192, 444, 130, 18, 10, "Surround", AlignCenter);
  b.Add(K::Popup, "PopDiffViewCond", m, 192, 460, 130, 20, 11, QStringLiteral("dark|dim|average"), 2,
        "Sample surround brightness");
  b.Sep("Separator30", m, 150, 483, 220, 12);
  b.Label("StaticText23211", m, 150, 485, 130, 18, 13, "Weighting Factors", Bold);
  b.Label("StaticText37", m, 150, 505, 60, 18, 14, "\u2206E CMC", Bold);
  b.Label("StaticText50", m, 209, 505, 20, 18, 15, "l", AlignRight);
  // All weighting factors start at 1, which in these colour difference formulas leaves each term
  // as it is; a larger factor makes its term count for less.
  b.Field("FldCMCl", m, 231, 505, 30, 20, 16, "1");
  b.Label("StaticText49", m, 267, 505, 20, 18, 17, "c", AlignRight);
  b.Field("FldCMCc", m, 291, 505, 30, 20, 18, "1");
  b.Label("StaticText16", m, 151, 533, 60, 18, 19, "\u2206E 1994", Bold);
  b.Label("StaticText41", m, 209, 534, 20, 18, 20, "kL", AlignRight);
  b.Field("Fld1994kL", m, 231, 534, 30, 20, 21, "1");
  b.Label("StaticText42", m, 267, 534, 20, 18, 22, "kC", AlignRight);
  b.Field("Fld1994kC", m, 291, 534, 30, 20, 23, "1");
  b.Label("StaticText44", m, 327, 534, 20, 18, 24, "kH", AlignRight);
  b.Field("Fld1994kH", m, 351, 533, 30, 20, 25, "1");
  b.Label("StaticText17", m, 150, 563, 60, 18, 26, "\u2206E 2000", Bold);
  b.Label("StaticText47", m, 209, 564, 20, 18, 27, "kL", AlignRight);
  b.Field("Fld2000kL", m, 231, 564, 30, 20, 28, "1");
  b.Label("StaticText46", m, 267, 564, 20, 18, 29, "kC", AlignRight);
  b.Field("Fld2000kC", m, 291, 564, 30, 20, 30, "1");
  b.Label("StaticText45", m, 327, 564, 20, 18, 31, "kH", AlignRight);
  b.Field("Fld2000kH", m, 351, 563, 30, 20, 32, "1");
}

// Fills page 3 with three group boxes, one above the other: tolerance, graph and colorimetry.
void SearchPage(Builder& b) {
  b.OnPage(3, K::GroupBox, "GroupBox10", 290, 40, 240, 75, 31, QStringLiteral("Search Tolerance"), 0, "",
           Bold | Size11);
  const char* t = "GroupBox10";
  // Disabled, so it only displays the tolerance and the slider below is what the user moves.
  b.Field("FldSearchTolerance", t, 470, 66, 40, 20, 0, "0.05", Disabled | NoFocusRing | AlignRight);
  // The slider starts at 5 and the field at 0.05, so the two agree when one slider step counts as
  // 0.01.
  b.Add(K::Slider, "SldSearchTolerance", t, 310, 66, 150, 23, 1, {}, 5);
  b.Label("Label68", t, 435, 86, 35, 20, 2, "Loose", AlignCenter);
  b.Label("Label67", t, 305, 86, 35, 20, 3, "Tight", AlignCenter);

  b.OnPage(3, K::GroupBox, "GroupBox11", 290, 125, 240, 200, 32, QStringLiteral("Spectral Graph"), 0, "",
           Bold | Size11);
  const char* g = "GroupBox11";
  b.Sep("Separator23", g, 300, 251, 220, 3);
  b.Sep("Separator22", g, 300, 197, 220, 4);
  b.Label("StaticText201", g, 300, 257, 100, 20, 5, "Line", Bold);
  b.Label("StaticText192", g, 300, 203, 100, 20, 6, "Background", Bold);
  b.Arrows("UpDownArrows3", g, 479, 281, 7);
  b.Field("FldSearchLineWidth", g, 435, 281, 40, 20, 8, "1");
  b.Label("StaticText311", g, 421, 301, 70, 20, 9, "Line width", AlignCenter);
  b.Add(K::CheckBox, "ChkSearchShowGrid", g, 300, 146, 80, 20, 10, QStringLiteral("Grid"), 0,
        "Show spectrum graph grid", Bold);
  b.Well("CSelSearchSpecBackgroundColor", g, 325, 227, 12);
  b.Well("CSelSearchSpecGridColor", g, 325, 173, 13);
  b.Well("CSelSearchGraphLineColor", g, 325, 281, 14);

  b.OnPage(3, K::GroupBox, "GroupBox12", 290, 335, 240, 200, 33, QStringLiteral("Colorimetry"), 0, "", Bold | Size11);
  const char* c = "GroupBox12";
  b.Add(K::Popup, "PopSearchViewCond", c, 342, 507, 130, 20, 0, QStringLiteral("dark|dim|average"), 2,
        "Sample surround brightness");
  b.Label("StaticText30", c, 300, 356, 130, 18, 1, "Viewing Conditions", Bold);
  b.Add(K::Popup, "PopSearchIlluminant", c, 414, 394, 90, 20, 2, QStringLiteral("@illum"), 4,
        "Selects the Standard Illuminant for colorimetric calculations");
  b.Label("StaticText29", c, 414, 376, 90, 18, 3, "Illuminant", AlignCenter);
  b.Label("StaticText28", c, 309, 376, 90, 18, 4, "Observer", AlignCenter);
  b.Add(K::Popup, "PopSearchObserver", c, 309, 394, 90, 20, 5, QString::fromUtf8("1931 2°|1964 10°"), 0,
        "Selects the Standard Observer for colorimetric calculations");
  b.Add(K::Slider, "SldSearchLa", c, 309, 464, 151, 20, 6, {}, 200, "Adapting field luminance");
  b.Label("StaticText232", c, 300, 426, 130, 18, 7, "CIECAM02", Bold);
  b.Label("StaticText121", c, 309, 446, 150, 18, 8, "Ambient Luminance", AlignCenter);
  b.Field("FldSearchCIECAM02La", c, 465, 460, 40, 20, 9, "200", AlignRight, "Adapting field luminance");
  b.Label("StaticText391", c, 342, 489, 130, 18, 10, "Surround", AlignCenter);
  b.Sep("Separator24", c, 300, 419, 220, 11);
}

// Fills page 4. The box added first stands lowest on the page, so the order of the rows here does
// not follow the layout.
void MiscellaneousPage(Builder& b) {
  b.OnPage(4, K::GroupBox, "GroupBox5", 280, 175, 260, 230, 0, QStringLiteral("Monitor"), 0, "", Bold | Size11);
  const char* m = "GroupBox5";
  // Uses a list of its own, @rgbmon, and not the @rgb of PopRGBSpace, although both start at index
  // 11. A change to one list does not carry over to the other.
  b.Add(K::Popup, "PopRGBMonitor", m, 290, 200, 130, 20, 0, QStringLiteral("@rgbmon"), 11);
  b.Label("Label1", m, 315, 269, 40, 20, 10, "White:", AlignRight);
  b.Label("Label2", m, 315, 299, 40, 20, 11, "Red:", AlignRight);
  b.Label("Label3", m, 315, 329, 40, 20, 12, "Green:", AlignRight);
  b.Label("Label4", m, 315, 359, 40, 20, 13, "Blue:", AlignRight);
  b.Label("Label5", m, 345, 229, 40, 20, 14, "Gamma:", AlignRight);
  b.Field("FldWx", m, 360, 270, 50, 22, 3, "0.3127", 0);
  b.Field("FldWy", m, 430, 270, 50, 22, 4, "0.3290", 0);
  b.Field("FldRx", m, 360, 300, 50, 22, 5, "0.3300", 0);
  b.Field("FldRy", m, 430, 300, 50, 22, 6, "0.6400", 0);
  b.Field("FldGx", m, 360, 330, 50, 22, 7, "0.6000", 0);
  b.Field("FldGy", m, 430, 330, 50, 22, 8, "0.3000", 0);
  b.Field("FldBx", m, 360, 360, 50, 22, 9, "0.0600", 0);
  b.Field("FldBy", m, 430, 360, 50, 22, 10, "0.1500", 0);
  b.Field("FldGamma", m, 394, 230, 50, 22, 2, "2.2", 0);
  b.Label("Label6", m, 360, 380, 50, 20, 15, "x", AlignCenter);
  b.Label("Label7", m, 430, 380, 50, 20, 16, "y", AlignCenter);

  b.OnPage(4, K::GroupBox, "GroupBox3", 280, 45, 260, 60, 1, QStringLiteral("PR-655/670 Reflectance White Calibration"),
           0, "", Bold);
  b.Add(K::PushButton, "BtnOpenPR655Ref", "GroupBox3", 290, 70, 60, 20, 0, QStringLiteral("Open"));
  // A label and not a text field, in spite of its Txt prefix.
  b.Label("TxtPR655WhiteReference", "GroupBox3", 360, 70, 170, 20, 1, "");

  b.OnPage(4, K::GroupBox, "GroupBox14", 280, 115, 260, 55, 2, QStringLiteral("Light Source Threshold"), 0, "", Bold);
  b.Label("StaticText11", "GroupBox14", 290, 136, 60, 20, 0, "Threshold:", AlignRight);
  b.Field("FldLightThreshold", "GroupBox14", 360, 138, 60, 18, 1, "0.08");
}

void ReportsPage(Builder& b) {
  b.OnPage(5, K::CheckBox, "ChkReportLogoImage", 50, 58, 100, 20, 0, QStringLiteral("Use logo image"), 0);
  // Starts disabled to match the logo check box, which starts off; if one starting state changes,
  // the other has to follow.
  b.OnPage(5, K::PushButton, "BtnOpenLogoFile", 80, 89, 100, 20, 1, QStringLiteral("Open Image File"), 0, "", Disabled);
  b.OnPage(5, K::Label, "LblReportLogoFile", 200, 89, 570, 20, 2, QString());
}

// Adds the outer frame and the page panel first, since the page functions hang their rows on
// PnlPrefs.
std::vector<Row> Build() {
  Builder b;
  b.Add(K::RoundRectangle, "RoundRectangle3", "", 20, 24, 780, 585, 54, {}, 0x606060);
  // The order of these captions gives the numbers 0 to 5 that the page functions pass to OnPage.
  b.Add(K::PagePanel, "PnlPrefs", "RoundRectangle3", 30, 38, 760, 560, 0,
        QStringLiteral("Collection|Graph 2D|Difference|Search|Miscellaneous|Reports"));
  CollectionPage(b);
  Graph2DPage(b);
  DifferencePage(b);
  SearchPage(b);
  MiscellaneousPage(b);
  ReportsPage(b);
  // Belongs to the window itself, outside the page panel, so PageOf gives -1 for it. Its captions
  // repeat those of PnlPrefs and must stay in the same order for a segment's index to match its
  // page.
  b.Add(K::SegmentedControl, "SegmentedControl1", "", 60, 14, 700, 24, 53,
        QStringLiteral("Collection|Graph 2D|Difference|Search|Miscellaneous|Reports"), 0);
  // Copies the list, which happens only once because Rows() keeps the result.
  return b.rows;
}

}  // namespace

// Built on the first call and constant afterwards, so references and pointers to its rows stay
// valid until the program ends.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = Build();
  return rows;
}

// Looks a row up by name without regard to letter case, through an index made on the first call.
// Returns null for an unknown name, which callers have to check.
const Row* FindRow(const QString& name) {
  static const QHash<QString, const Row*> index = [] {
    QHash<QString, const Row*> h;
    // Should two names differ only in case or not at all, the later row replaces the earlier one
    // in the index, so names have to be unique.
    for (const Row& r : Rows()) h.insert(r.name.toCaseFolded(), &r);
    return h;
  }();
  return index.value(name.toCaseFolded(), nullptr);
}

// Climbs from parent to parent until it reaches a row lying directly on the page panel, and
// returns that row's page. CSelCollLine goes through GroupBox16 to RoundRectangle1 and gives 0;
// FldCMCl goes through GroupBox15 and gives 2. The frame, the page panel and the segments never
// meet PnlPrefs as a parent and give -1.
int PageOf(const Row& row) {
  const Row* r = &row;
  while (r) {
    if (r->parent == QLatin1String("PnlPrefs")) return r->page;
    // Such a row's page field holds its tab, so it must not be returned: BtnReflAll has 2 there
    // but lies on page 0. The 0 is the page TabPanel1 stands on and has to change if that panel
    // moves.
    if (r->parent == QLatin1String("TabPanel1")) return 0;
    // An empty or unknown parent ends the climb with null. Parents must not form a circle, or the
    // loop would not end.
    r = r->parent.isEmpty() ? nullptr : FindRow(r->parent);
  }
  return -1;
}

// Looks at the direct parent only, so a control nested deeper inside a tab would give -1.
// BtnReflAll gives 2, and TabPanel1 itself gives -1.
int TabOf(const Row& row) { return row.parent == QLatin1String("TabPanel1") ? row.page : -1; }

}  // namespace PreferencesForm
