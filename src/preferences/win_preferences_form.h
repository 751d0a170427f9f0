#pragma once
// The form of the preferences window as data: one row per control (397), in
// creation order, each with its kind, name, container, place in window
// coordinates, tab index, texts and initial value. The window builds its
// controls from these rows and its accessors check the kinds they record;
// tests count them without a screen.
#include <QString>
#include <span>
#include <vector>

namespace PreferencesForm {

enum class Kind {
  Label,
  TextField,
  CheckBox,
  Separator,
  Popup,
  ColourWell,
  GroupBox,
  PushButton,
  Arrows,
  Radio,
  Rectangle,
  Slider,
  RoundRectangle,
  TabPanel,
  SegmentedControl,
  PagePanel,
};

enum Flag : unsigned {
  Bold = 1u << 0,
  Size11 = 1u << 1,
  AlignRight = 1u << 2,
  AlignCenter = 1u << 3,
  Hidden = 1u << 4,
  Disabled = 1u << 5,
  NoFocusRing = 1u << 6,
  MaskOneDigit = 1u << 7,  // "#": one digit
  MaskTwoDigits = 1u << 8, // "##": two digits
};

// Containers: "" the window; "PnlPrefs" with `page` 0..5 a page of the page
// panel; "TabPanel1" with `page` 0..3 a tab; any other name the group box or
// rounded rectangle of that name.
struct Row {
  Kind kind;
  QString name;
  QString parent;
  int page;  // see above; -1 where the parent is neither panel
  int x, y, w, h;
  int tab;
  QString text;     // caption, label, field text, or popup items separated by "|"
  int initial;      // check/radio state, popup row, slider value, rectangle fill 0xRRGGBB
  QString help;
  unsigned flags;
};

// Every row, in creation order.
const std::vector<Row>& Rows();
const Row* FindRow(const QString& name);

// The page panel page (0..5) a control lies on, -1 for the three controls
// outside the pages; and the tab of TabPanel1 (0..3), -1 when not on a tab.
int PageOf(const Row& row);
int TabOf(const Row& row);

}  // namespace PreferencesForm
