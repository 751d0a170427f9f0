#pragma once
// The rules behind the preferences window, without widgets: which control
// stands for which App setting (the tables the window's handlers, its loading
// and its closing all walk), how typed numbers are read, the RGB-space lists,
// the monitor presets, the window's centring and the closing's monitor space.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "colour/specimen.h"

namespace PreferencesRules {

// ---- Reading and writing the fields' numbers ------------------------------------------

// The one reading of typed numbers the whole window uses: the system's decimal
// character is the decimal point and the other separator is skipped as digit
// grouping ("." systems: "0,5" reads as 5). Text that holds no number reads 0.
double ReadTyped(QStringView text);
// The same, truncated toward zero.
std::int64_t ReadWhole(QStringView text);
// The monitor fields' reading: on a "." system a comma stands for the decimal
// point ("0,3127" is 0.3127, "2,20" is 2.2); a "," system reads it so anyway.
double ReadDecimalComma(QStringView text);
// The general number-to-text form the window writes into fields without a mask.
QString NumberText(double v);

// ---- What the number settings take ------------------------------------------------------

// The values a number setting takes, in the window's fields and in the file
// alike: finite, from `low` (or above it, when `lowOpen`) up to `high`.
struct Range {
  double low = 0;
  bool lowOpen = false;
  double high = std::numeric_limits<double>::max();
  // Every finite value.
  static constexpr Range Finite() { return {std::numeric_limits<double>::lowest()}; }
  bool Holds(double v) const;
  // Whether it has an upper end.
  bool Bounded() const { return high < std::numeric_limits<double>::max(); }
  // "0 or more", "greater than 0", "1 to 9", "0 to 1, 0 excluded", "finite".
  QString Describe() const;
};
// The range of a setting the window holds to one; none for the others (the
// choices, the colours, the texts).
std::optional<Range> RangeOf(const double* setting);
std::optional<Range> RangeOf(const std::int64_t* setting);
// Whether the window takes v for a setting that holds `current`: a value
// within the range, or the one the setting holds already (some declared
// defaults lie outside what a user may type; keeping one changes nothing).
bool Takes(const Range& range, double v, double current);
// Whether the window stores any text typed for the setting as it reads it
// (ReadTyped: text that holds no number as 0), rather than refuse what is not
// wholly a number: the weighting factors and the pass/fail thresholds, whose
// range is every finite value.
bool TakesAnyText(const double& setting);
// A field's text as the window takes it for `setting`: the whole text one
// number in the window's reading (ReadTyped; ReadDecimalComma for the monitor
// fields), or any text for a setting that TakesAnyText, that Takes accepts
// for the setting's range (RangeOf). None when the window refuses it, and
// for a setting without a range.
std::optional<double> TakeTyped(QStringView text, const double& setting);
std::optional<double> TakeDecimalComma(QStringView text, const double& setting);
// The window's refusal of a value outside a range.
QString RangeMessage(const Range& range);

// ---- The tables -----------------------------------------------------------------------

// One of the 46 threshold fields of the Difference page: its place, its labels
// and the App setting it edits. In the order the window loads and stores them.
struct ThresholdField {
  const char* field;
  const char* label;     // the label to its left ("∆E" in the ∆E section)
  const char* text;      // the label's text after the ∆ sign
  const char* subLabel;  // ∆E section only: the lowered suffix label
  const char* subText;
  int x, y;              // the field's place in window coordinates
  const char* initial;   // the form's text
  double* setting;
};
std::span<const ThresholdField> ThresholdFields();
const ThresholdField* FindThresholdField(QStringView field);

// Where a "∆E" label and its lowered suffix stand before their field, from
// the widths of their texts in the window's font: the suffix ends
// kSubscriptGap pixels before the field and the "∆E" ends where the suffix
// begins, so the two never overlap; the "∆E" keeps its design place when
// the pair fits after it. Horizontal places and widths, in pixels.
inline constexpr int kSubscriptGap = 4;
struct SubscriptPlace {
  int deltaX, deltaWidth;
  int subX, subWidth;
};
SubscriptPlace PlaceSubscript(int fieldX, int deltaDesignX, int deltaTextWidth, int subTextWidth);

// A text field whose lost focus stores its number unchanged (the thresholds,
// the weighting factors and the search tolerance).
struct NumberField {
  const char* field;
  double* setting;
  // The labels that name it on its page, in reading order: a threshold's "∆"
  // label and the suffix lowered beside it (read joined: "∆Eab"), a weighting
  // factor's row caption and its own label (read with a blank: "∆E CMC l");
  // none for the search tolerance.
  const char* labels[2] = {nullptr, nullptr};
  bool suffix = false;  // the second label is a suffix of the first
};
std::span<const NumberField> NumberFields();
const NumberField* FindNumberField(QStringView field);
// The field's caption as its page shows it, from the texts of its labels
// (`labelText` gives a label's text by its name): "∆Eab", "∆E CMC l"; empty
// for a field without labels.
QString Caption(const NumberField& field, const std::function<QString(const char*)>& labelText);
// The window's refusal of a value that is not finite for a setting that
// TakesAnyText (the one value such a field refuses), naming the field by its
// caption: "The ∆Eab threshold must be a finite number."
QString NotFiniteMessage(const NumberField& field, const QString& caption);

// One of the 47 "Items to Display" check boxes: tab 0 Light, 1 Monitor,
// 2 Reflective, 3 Transmissive; in loading order per tab.
struct DisplayItem {
  const char* check;
  bool* setting;
  int tab;
  const char* caption;
  int y;
  int tabIndex;
  bool hidden;
  bool initial;
};
std::span<const DisplayItem> DisplayItems();

// A colour well: its prompt and setting.
struct ColourWell {
  const char* well;
  const char* prompt;
  Color* setting;
};
std::span<const ColourWell> ColourWells();
const ColourWell* FindColourWell(QStringView well);

// A whole-number field with its up/down arrows. Change kind: the field's text
// change stores, the arrows only write the field. Focus kind (Graph 2D): the
// field stores when it loses the focus and each arrow stores what it writes.
struct Stepper {
  const char* arrows;
  const char* field;
  bool onTextChange;
  std::int64_t upper;
  std::int64_t* setting;
  // The least value the field stores: 1 for a width; a marker size of 0
  // (no marker) is stored as typed.
  std::int64_t lower = 1;
};
std::span<const Stepper> Steppers();
// The values a stepper's field stores: its lower to its upper limit.
Range StepperRange(const Stepper& s);
const Stepper* FindStepperByField(QStringView field);
const Stepper* FindStepperByArrows(QStringView arrows);
// The value a field handler stores, and the arrows' new value.
std::int64_t StepperFieldValue(const Stepper& s, QStringView text);
std::int64_t StepperUp(const Stepper& s, QStringView text);
std::int64_t StepperDown(QStringView text);

// A popup whose change stores its row index.
struct RowPopup {
  const char* popup;
  std::int64_t* setting;
};
std::span<const RowPopup> RowPopups();
const RowPopup* FindRowPopup(QStringView popup);

// A grid check box and the settings it sets together (H, V and, for the 2D
// graph, the axes; the closing stores the first alone, the Collection page's
// both).
struct GridCheck {
  const char* check;
  bool* settings[3];
};
std::span<const GridCheck> GridChecks();
const GridCheck* FindGridCheck(QStringView check);

// A check box whose action stores its state.
struct StateCheck {
  const char* check;
  bool* setting;
};
std::span<const StateCheck> StateChecks();
const StateCheck* FindStateCheck(QStringView check);

// A surround popup and its three CIECAM02 settings.
struct SurroundPopup {
  const char* popup;
  double *c, *Nc, *F;
};
std::span<const SurroundPopup> SurroundPopups();
const SurroundPopup* FindSurroundPopup(QStringView popup);

// An adapting-luminance slider with its field.
struct LuminancePair {
  const char* slider;
  const char* field;
  double* setting;
};
std::span<const LuminancePair> LuminancePairs();
const LuminancePair* FindLuminanceBySlider(QStringView slider);
const LuminancePair* FindLuminanceByField(QStringView field);

// A monitor field: its index in App::MonPrimaries (-1 the gamma), its
// refusal of a value outside its range, and, for a chromaticity, the refusal
// of an x and y that together pass 1.
struct MonitorField {
  const char* field;
  int index;
  const char* message;
  const char* sumMessage;
};
std::span<const MonitorField> MonitorFields();
const MonitorField* FindMonitorField(QStringView field);
// The other coordinate of the field's chromaticity (y for x, x for y); none
// for the gamma.
const MonitorField* MonitorPartner(const MonitorField& f);
// The setting a monitor field edits and the values it takes: a chromaticity
// x from 0 to 1, a y above 0 up to 1, a gamma from kMinimumGamma to
// kMaximumGamma.
double* MonitorSetting(const MonitorField& f);
Range MonitorRange(const MonitorField& f);
// The refusal for a monitor field's value, or none. `partner` is the other
// coordinate of its chromaticity (MonitorPartner), whose sum with v may not
// pass 1; the gamma ignores it.
std::optional<QString> MonitorFieldRefusal(const MonitorField& f, double v, double partner);

// ---- Collection page ---------------------------------------------------------------------

QStringList IlluminantNames();  // "A" .. "F12"
QStringList AxisItems();        // the 49 quantities of the 2D graph axes
// The working RGB spaces offered for an illuminant row with the link on or off.
QStringList RGBSpaceList(std::int64_t illuminantIndex, bool link);
// The row of `names` that is `name`, letter case ignored; -1 when none.
int RowOfName(const QStringList& names, const QString& name);

// ---- Miscellaneous page -------------------------------------------------------------

QStringList MonitorSpaceNames();  // the 14 spaces and "Custom"
// The nine texts (red x, y, green x, y, blue x, y, white x, y, gamma) a named
// monitor space writes into the fields, "0.0000"; none for "Custom".
std::optional<std::array<QString, 9>> MonitorPresetTexts(const QString& name);
// The light threshold's refusal message for a value read below 10^-9.
QString LightThresholdMessage(double v);
// The light threshold as its field shows it: the shortest text that reads
// back as v, in plain decimals below 1 ("0.0001", never "1e-04").
QString LightThresholdText(double v);
inline constexpr double kMinimumPositive = 1e-9;
inline constexpr double kLightThresholdReset = 0.0001;
// The file keeps the gamma to two decimals, so 0.01 is the least it holds
// above 0; the exponent 1 / gamma spans the same range, 0.01 to 100, and
// reads back as the gamma it came from.
inline constexpr double kMinimumGamma = 0.01;
inline constexpr double kMaximumGamma = 100;

// What the closing makes of the monitor space: refused (none) when a white or
// primary chromaticity lies outside what its field takes (MonitorRange, an x
// and y adding up to more than 1 among them), or the white point or the
// primaries give no finite matrix, white or exponent.
struct MonitorSpace {
  double matrix[3][3];
  double invGamma;
  double white[3];
};
std::optional<MonitorSpace> BuildMonitorSpace(const QString& name, const double primaries[8], double gamma);
// What the monitor fields edit: App::MonPrimaries and App::MonGamma.
struct MonitorValues {
  double primaries[8];
  double gamma;
};
MonitorValues MonitorValuesInForce();
// The closing's monitor step. The space `name` of the typed values is taken
// only when it is a space both as typed and as the file keeps those values
// (PrimaryAsKept, GammaAsKept), so the next start reads back what is stored:
// App's monitor settings become it (true). Otherwise the primaries and gamma
// go back to `kept`, those of the space in force when the window opened, which
// the fields' own handlers may have replaced meanwhile (false).
// App::MonRGBChanged tells the collection windows to draw their swatches
// again: true when the space's name, or anything the swatches are drawn
// from (the matrix, its exponent, the white), differs from before.
bool StoreMonitorSpace(const QString& name, const MonitorValues& typed, const MonitorValues& kept);
inline constexpr const char* kMonitorSpaceKept =
    "The monitor RGB space was not changed: its white point or primaries do not define a colour space.";

// ---- The window ----------------------------------------------------------------------------

}  // namespace PreferencesRules
