#include "preferences/preferences_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "colour/rgb_space_table.h"
#include "colour/rgb_spaces.h"
#include "colour/spec_module.h"
#include "platform/config_folder.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "preferences/preferences_rules.h"
#include "preferences/white_reference.h"

namespace Preferences {

namespace {

// ---- Where the file lives ----

QString& PathOverride() {
  static QString path;
  return path;
}

// A written file holds at most 190 lines, the longest (the white reference,
// 401 numbers) some 6 KB, so nothing past this can belong to one.
constexpr qint64 kMaxFileBytes = 1 << 20;

// ---- Lines as the reader sees them ----

// A line refused by its rule: the message says why; the line is skipped.
class Refused : public std::runtime_error {
 public:
  explicit Refused(const QString& why) : std::runtime_error(why.toStdString()) {}
};

class Line {
 public:
  // `chars`: what a message may quote of the line as it stands.
  explicit Line(const QString& text, Platform::ExcerptChars chars = Platform::ExcerptChars::Printable)
      : fields_(text.split(u'\t')), chars_(chars) {
    // The quoted field: between the first and the second double quote, the
    // rest of the line after a lone quote, empty without one.
    const qsizetype q1 = text.indexOf(u'"');
    if (q1 >= 0) {
      const qsizetype q2 = text.indexOf(u'"', q1 + 1);
      quoted_ = q2 >= 0 ? text.mid(q1 + 1, q2 - q1 - 1) : text.mid(q1 + 1);
    }
  }
  const QString& Key() const { return fields_.front(); }
  // TAB field n, counted from 1 (the key); empty past the end of the line.
  QString Field(qsizetype n) const { return n >= 1 && n <= fields_.size() ? fields_[n - 1] : QString(); }
  const QString& Quoted() const { return quoted_; }
  // A piece of the line as a message quotes it.
  QString Excerpt(const QString& piece) const { return Platform::Excerpt(piece, 40, chars_); }
  // Numbers are written in the system's format; a file carried over from a
  // system with the other decimal character still reads, since either is taken.
  double Number(qsizetype n = 2) const { return Platform::FileTextToNumber(Field(n)); }
  std::int64_t Integer(qsizetype n = 2) const { return Platform::TruncToInt64(Number(n)); }
  bool Boolean() const { return Platform::SameText(quoted_, QStringLiteral("TRUE")); }
  Color Colour() const {
    // A component outside 0..255 in a hand-edited file is held to the range
    // rather than wrapped into another value.
    auto component = [this](int n) {
      return static_cast<std::uint8_t>(std::clamp<std::int64_t>(Integer(n), 0, 255));
    };
    return Color{component(2), component(3), component(4)};
  }

 private:
  QStringList fields_;
  Platform::ExcerptChars chars_;
  QString quoted_;
};

// ---- Lines as the writer builds them ----

QString Text(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QString& s) { return s.toStdString(); }

// A text value must stay on its line: TAB, CR, LF and form feed become spaces.
QString QuotedLine(const char* key, const QString& value) {
  return QLatin1String(key) + u'\t' + u'"' + Platform::CleanField(value) + u'"';
}
QString BoolLine(const char* key, bool value) {
  return QuotedLine(key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}
QString NumberLine(const char* key, double value, const char16_t* mask) {
  return QLatin1String(key) + u'\t' + Platform::Format(value, QStringView(mask));
}
QString IntegerLine(const char* key, std::int64_t value) {
  return QLatin1String(key) + u'\t' + Platform::IntToText(value);
}
QString ColourLine(const char* key, const Color& c) {
  return QLatin1String(key) + u'\t' + Platform::Format(c.r, u"###") + u'\t' + Platform::Format(c.g, u"###") + u'\t' +
         Platform::Format(c.b, u"###");
}

// The masks of the monitor lines; the window's closing checks a space as
// these keep it (PrimaryAsKept, GammaAsKept).
constexpr const char16_t* kPrimaryMask = u"0.0000";
constexpr const char16_t* kGammaMask = u"0.00";

double AsKept(double v, const char16_t* mask) {
  return Platform::FileTextToNumber(Platform::Format(v, QStringView(mask)));
}

// ---- Keyword lists ----

const QStringList& IlluminantKeywords() {
  static const QStringList k = {"A",  "C",  "D50", "D55", "D65", "D75", "E",  "F1",  "F2", "F3",
                                "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12"};
  return k;
}

// Index of the first keyword equal to the text (letter case ignored), or -1.
qsizetype FindKeyword(const QStringList& list, const QString& text) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (Platform::SameText(list[i], text)) return i;
  return -1;
}

bool IsNamedSpace(const QString& name) {
  for (const ColorModule::RGBSpaceRow& row : ColorModule::kRGBSpaceTable)
    if (Platform::SameText(QString::fromUtf8(row.name), name)) return true;
  return false;
}

// ---- The key table ----

struct ReadState {
  bool referenceRefused = false;  // the point count of the white reference was refused
};

struct Entry {
  const char* key;
  std::function<void(QStringList&)> write;
  std::function<void(const Line&, ReadState&)> read;
};

Entry Quoted(const char* key, std::string& p) {
  return {key, [key, &p](QStringList& out) { out << QuotedLine(key, Text(p)); },
          [&p](const Line& l, ReadState&) { p = Std(l.Quoted()); }};
}
Entry Bool(const char* key, bool& p) {
  return {key, [key, &p](QStringList& out) { out << BoolLine(key, p); },
          [&p](const Line& l, ReadState&) { p = l.Boolean(); }};
}
// One line for a pair of grid switches: the horizontal one is written, both are read.
Entry Grid(const char* key, bool& h, bool& v) {
  return {key, [key, &h](QStringList& out) { out << BoolLine(key, h); },
          [&h, &v](const Line& l, ReadState&) { h = v = l.Boolean(); }};
}
// A number the preferences window holds to a range (PreferencesRules::RangeOf)
// is read as the window would take it: a value outside the range (an
// infinity, a negative tolerance, a line width of 100000000 that paints every
// graph over) is refused and the setting keeps its value (its default at
// start-up). So is a field that is no number: the program writes a number
// on every such line, also for the fields that store any typed text as the
// number it reads as. `v` is field n of the line as the setting reads it.
template <typename T>
T InRange(const Line& l, qsizetype n, double v, const T& setting) {
  const std::optional<PreferencesRules::Range> range = PreferencesRules::RangeOf(&setting);
  if (!range) return static_cast<T>(v);
  const QString text = l.Field(n).trimmed();
  if (!Platform::IsNumeric(text, Platform::NumberReading::DotOrComma))
    throw Refused(QStringLiteral("the value \"%1\" is not a number").arg(l.Excerpt(text)));
  if (!PreferencesRules::Takes(*range, v, static_cast<double>(setting))) {
    throw Refused(QStringLiteral("the value %1 is %2 %3")
                      .arg(l.Excerpt(text), range->Bounded() ? QStringLiteral("outside") : QStringLiteral("not"), range->Describe()));
  }
  return static_cast<T>(v);
}

Entry Real(const char* key, double& p, const char16_t* mask = u"0.0#####E+") {
  return {key, [key, &p, mask](QStringList& out) { out << NumberLine(key, p, mask); },
          [&p](const Line& l, ReadState&) { p = InRange(l, 2, l.Number(), p); }};
}
// A whole number as the window takes it: truncated toward zero, then held to its range.
std::int64_t WholeInRange(const Line& l, const std::int64_t& p) {
  return InRange(l, 2, static_cast<double>(l.Integer()), p);
}
// An integer setting written with a number mask.
Entry Whole(const char* key, std::int64_t& p, const char16_t* mask) {
  return {key, [key, &p, mask](QStringList& out) { out << NumberLine(key, static_cast<double>(p), mask); },
          [&p](const Line& l, ReadState&) { p = WholeInRange(l, p); }};
}
// An integer setting written in plain digits.
Entry Integer(const char* key, std::int64_t& p) {
  return {key, [key, &p](QStringList& out) { out << IntegerLine(key, p); },
          [&p](const Line& l, ReadState&) { p = WholeInRange(l, p); }};
}
Entry Colour(const char* key, Color& p) {
  return {key, [key, &p](QStringList& out) { out << ColourLine(key, p); },
          [&p](const Line& l, ReadState&) { p = l.Colour(); }};
}
// An index written as its keyword: a value outside the list writes no line;
// a text outside the list reads as `other`.
Entry Choice(const char* key, std::int64_t& p, QStringList keywords, std::int64_t other) {
  return {key,
          [key, &p, keywords](QStringList& out) {
            if (p >= 0 && p < keywords.size()) out << QuotedLine(key, keywords[static_cast<qsizetype>(p)]);
          },
          [&p, keywords, other](const Line& l, ReadState&) {
            const qsizetype i = FindKeyword(keywords, l.Quoted());
            p = i >= 0 ? i : other;
          }};
}
Entry Observer(const char* key, std::int64_t& p) {
  return Choice(key, p, {QStringLiteral("2_DEGREE"), QStringLiteral("10_DEGREE")}, 0);
}
// An illuminant text outside the list leaves the setting as it was; an index
// outside the list (never set by the program) writes no line.
Entry Illuminant(const char* key, std::int64_t& p) {
  return {key,
          [key, &p](QStringList& out) {
            if (ColorModule::IsValidIlluminantIndex(p))
              out << QuotedLine(key, IlluminantKeywords()[static_cast<qsizetype>(p)]);
          },
          [&p](const Line& l, ReadState&) {
            const qsizetype i = FindKeyword(IlluminantKeywords(), l.Quoted());
            if (i >= 0) p = i;
          }};
}
// A 2D graph axis by its text, letter case counting; an unknown text changes nothing.
Entry Axis(const char* key, std::int64_t& p) {
  return {key,
          [key, &p](QStringList& out) {
            if (p >= 0 && p < AxisNames().size()) out << QuotedLine(key, AxisNames()[static_cast<qsizetype>(p)]);
          },
          [&p](const Line& l, ReadState&) {
            const qsizetype i = AxisNames().indexOf(l.Quoted());
            if (i >= 0) p = i;
          }};
}

Specimen& WhiteReference() {
  if (!App::PR_RefSpecimen) App::PR_RefSpecimen = std::make_shared<Specimen>();
  return *App::PR_RefSpecimen;
}

// The reference cannot be used: it goes back to the blank specimen, in place,
// so every holder of it sees the same object.
void RefuseWhiteReference() {
  WhiteReference() = Specimen();
  App::PR_RefSpecDefined = false;
}

void ReadWhiteReferenceValues(const Line& l, ReadState& state) {
  Specimen& ref = WhiteReference();
  if (state.referenceRefused) {
    RefuseWhiteReference();
    throw Refused(QStringLiteral("the white reference was refused: its point count does not fit"));
  }
  const std::int64_t n = ref.NumData;
  if (n < 1) {
    RefuseWhiteReference();
    throw Refused(QStringLiteral("the white reference has no point count"));
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // A missing value reads as empty text does; one that is there must be a
    // finite number, as the calibration divides by it.
    const QString text = l.Field(static_cast<qsizetype>(i + 2)).trimmed();
    const double v = l.Number(static_cast<qsizetype>(i + 2));
    if (!text.isEmpty() && (!Platform::IsNumeric(text, Platform::NumberReading::DotOrComma) || !std::isfinite(v))) {
      RefuseWhiteReference();
      throw Refused(
          QStringLiteral("the white reference was refused: its value \"%1\" at point %2 is not a finite number")
              .arg(l.Excerpt(text))
              .arg(i + 1));
    }
    ref.DataOriginal(i) = v;
  }
  try {
    ref.Init1nmData();
  } catch (const std::exception& e) {
    RefuseWhiteReference();
    throw Refused(QStringLiteral("the white reference was refused: %1").arg(QString::fromStdString(e.what())));
  }
  if (!WhiteReference::FiniteValues(ref)) {
    RefuseWhiteReference();
    throw Refused(QStringLiteral("the white reference was refused: its values give no finite 1 nm spectrum"));
  }
  App::PR_RefSpecDefined = true;
}

void WriteWhiteReference(QStringList& out) {
  if (!App::PR_RefSpecDefined || !App::PR_RefSpecimen) return;
  const Specimen& ref = *App::PR_RefSpecimen;
  out << QuotedLine("PR655_REF_ID", Text(ref.Id1));
  out << NumberLine("PR655_REF_START", static_cast<double>(ref.DataStart), u"###");
  out << NumberLine("PR655_REF_END", static_cast<double>(ref.DataEnd), u"###");
  out << NumberLine("PR655_REF_INC", static_cast<double>(ref.DataInc), u"###");
  out << NumberLine("PR655_REF_NPTS", static_cast<double>(ref.NumData), u"###");
  QString values = QStringLiteral("PR655_REF_DEC\t");
  for (std::int64_t i = 0; i < ref.NumData; ++i) {
    values += Platform::Format(ref.DataOriginal(i), u"0.000000E");
    values += u'\t';
  }
  out << values;
}

// The monitor space `primaries` give under the name and gamma in force, as
// the colours are drawn from it; none when they give no usable space.
std::optional<PreferencesRules::MonitorSpace> MonitorSpaceOf(const double primaries[8]) {
  std::optional<PreferencesRules::MonitorSpace> space =
      PreferencesRules::BuildMonitorSpace(QString::fromStdString(App::MonRGBName), primaries, App::MonGamma);
  if (space && space->invGamma == 0.0) space.reset();
  return space;
}

void UseMonitorSpace(const PreferencesRules::MonitorSpace& space) {
  std::copy(space.white, space.white + 3, App::MonWhite);
  std::copy(&space.matrix[0][0], &space.matrix[0][0] + 9, &App::MonXYZtoRGB[0][0]);
  App::MonInvGamma = space.invGamma;
  App::MonGamma = 1.0 / space.invGamma;
}

void ReadMonitorPrimaries(const Line& l) {
  try {
    // Worked on copies, so a line that gives no usable monitor space changes
    // nothing; a space as the window's closing would take it (each value in
    // its field's range, no x and y adding up to more than 1).
    double primaries[8];
    for (int i = 0; i < 8; ++i)
      primaries[i] = InRange(l, i + 2, l.Number(i + 2), App::MonPrimaries[i]);
    const std::optional<PreferencesRules::MonitorSpace> space = MonitorSpaceOf(primaries);
    if (!space) throw Refused(QStringLiteral("the monitor primaries give no usable monitor space"));
    std::copy(primaries, primaries + 8, App::MonPrimaries);
    UseMonitorSpace(*space);
  } catch (...) {
    // This line is the only one that builds the monitor space: without it the
    // colours would be drawn in the start-up space whatever MONITOR_RGB named.
    // The space in force is taken whole where it differs from the one held;
    // where it does not, the start-up white stays as it was.
    const std::optional<PreferencesRules::MonitorSpace> inForce = MonitorSpaceOf(App::MonPrimaries);
    if (inForce && (inForce->invGamma != App::MonInvGamma ||
                    !std::equal(&inForce->matrix[0][0], &inForce->matrix[0][0] + 9, &App::MonXYZtoRGB[0][0])))
      UseMonitorSpace(*inForce);
    throw;
  }
}

std::vector<Entry> BuildTable() {
  std::vector<Entry> t;
  t.reserve(190);

  // RGB spaces, light threshold, monitor.
  t.push_back({"RGB_SPACE", [](QStringList& out) { out << QuotedLine("RGB_SPACE", Text(App::grgbname)); },
               [](const Line& l, ReadState&) {
                 // The working space has no stored primaries: only a named space
                 // gives it a matrix, so any other name keeps the space in use.
                 if (!IsNamedSpace(l.Quoted()))
                   throw Refused(QStringLiteral("\"%1\" is not a named RGB space").arg(l.Excerpt(l.Quoted())));
                 App::grgbname = Std(l.Quoted());
                 ColorModule::CreateXYZtoRGBMatrix(App::grgbname, 0, 0, 0, 0, 0, 0, 0, 0, 0, App::gXYZtoRGB,
                                                   App::ginvgamma);
               }});
  t.push_back(Bool("LINK_RGB_TO_ILLUMINANT", App::LinkRGBToIlluminant));
  t.push_back(Real("LIGHT_THRESHOLD_VALUE", App::LightThreshold, u"##0.000000E"));
  t.push_back({"MONITOR_RGB", [](QStringList& out) { out << QuotedLine("MONITOR_RGB", Text(App::MonRGBName)); },
               [](const Line& l, ReadState&) {
                 const QString name = l.Quoted();
                 if (!IsNamedSpace(name) && !Platform::SameText(name, QStringLiteral("Custom")))
                   throw Refused(QStringLiteral("\"%1\" is not an RGB space").arg(l.Excerpt(name)));
                 App::MonRGBName = Std(name);
                 App::MonCompand = ColorModule::CompandingOf(App::MonRGBName);
               }});
  t.push_back({"MONITOR_GAMMA", [](QStringList& out) { out << NumberLine("MONITOR_GAMMA", App::MonGamma, kGammaMask); },
               [](const Line& l, ReadState&) {
                 const double g = InRange(l, 2, l.Number(), App::MonGamma);
                 App::MonGamma = g;
                 App::MonInvGamma = 1.0 / g;
               }});
  t.push_back({"MONITOR_PRIMARIES",
               [](QStringList& out) {
                 QString s = QStringLiteral("MONITOR_PRIMARIES");
                 for (double p : App::MonPrimaries) s += u'\t' + Platform::Format(p, QStringView(kPrimaryMask));
                 out << s;
               },
               [](const Line& l, ReadState&) { ReadMonitorPrimaries(l); }});

  // PR-655 white reference: all six lines are written together by the first entry.
  t.push_back({"PR655_REF_ID", WriteWhiteReference,
               [](const Line& l, ReadState&) { WhiteReference().Id1 = Std(l.Quoted()); }});
  t.push_back({"PR655_REF_START", {}, [](const Line& l, ReadState&) { WhiteReference().DataStart = l.Integer(); }});
  t.push_back({"PR655_REF_END", {}, [](const Line& l, ReadState&) { WhiteReference().DataEnd = l.Integer(); }});
  t.push_back({"PR655_REF_INC", {}, [](const Line& l, ReadState&) { WhiteReference().DataInc = l.Integer(); }});
  t.push_back({"PR655_REF_NPTS", {}, [](const Line& l, ReadState& state) {
                 const std::int64_t n = l.Integer();
                 const std::int64_t capacity = WhiteReference().DataOriginal.Count();
                 if (n < 0 || n > capacity) {
                   state.referenceRefused = true;
                   throw Refused(QStringLiteral("the white reference cannot hold %1 points (at most %2)")
                                     .arg(n)
                                     .arg(capacity));
                 }
                 state.referenceRefused = false;
                 WhiteReference().NumData = n;
               }});
  t.push_back({"PR655_REF_DEC", {}, ReadWhiteReferenceValues});

  // Collection defaults.
  t.push_back(Observer("COLLECTION_OBSERVER", App::CollObserver));
  t.push_back(Illuminant("COLLECTION_ILLUMINANT", App::CollIlluminant));
  t.push_back(Real("COLLECTION_CCOEF", App::CollCcoef));
  t.push_back(Real("COLLECTION_CHROMA_INDUCTANCE_FACTOR", App::CollChromInductFactor));
  t.push_back(Real("COLLECTION_DEGREE_OF_ADAPTATION", App::CollDegreeOfAdapt));
  t.push_back(Real("COLLECTION_AMBIENT_LUMINANCE", App::CollLuminanceAmbient));
  t.push_back(Choice("COLLECTION_LIGHT_UNITS", App::CollLightUnits, {"lx", "W/(m^2)"}, 1));
  t.push_back(Choice("COLLECTION_MONITOR_UNITS", App::CollMonitorUnits, {"cd/m^2", "W/(m^2 sr)"}, 1));
  t.push_back(Bool("COLLECTION_DRAW_WITH_SPECTRAL_BACKGROUND", App::CollSpecDrawWithSpectralBackground));
  t.push_back(Colour("COLLECTION_SPECTRUM_BACKGROUND_COLOR", App::CollSpecBackgroundColor));
  t.push_back(Bool("COLLECTION_DRAW_WITH_ORIGINAL_DATA", App::CollSpecDrawWithOriginalData));
  t.push_back(Bool("COLLECTION_DRAW_WITH_SPECIMEN_COLOR", App::CollSpecDrawWithSpecimenColor));
  t.push_back(Colour("COLLECTION_SPECTRUM_LINE_COLOR", App::CollSpecLineColor));
  t.push_back(Whole("COLLECTION_SPECTRUM_LINE_WIDTH", App::CollSpecLineWidth, u"##"));
  t.push_back(Grid("COLLECTION_SHOW_SPECTRUM_GRID", App::CollSpecShowGridH, App::CollSpecShowGridV));
  t.push_back(Colour("COLLECTION_SPECTRUM_GRID_COLOR", App::CollSpecGridLineColor));
  t.push_back({"COLLECTION_LOG_SCALE_MIN",
               [](QStringList& out) {
                 out << NumberLine("COLLECTION_LOG_SCALE_MIN", App::CollSpecLogScaleMin, u"0.0####");
               },
               [](const Line& l, ReadState&) {
                 // Earlier versions kept the exponent: a value of 0 or less is one.
                 const double v = l.Number();
                 App::CollSpecLogScaleMin = InRange(l, 2, v <= 0.0 ? std::pow(10.0, v) : v, App::CollSpecLogScaleMin);
               }});
  t.push_back(Quoted("COLLECTION_RT_SPECTRUM_SCALE", App::CollSpecRTScale));
  t.push_back({"COLLECTION_RT_SCALE_FACTOR",
               [](QStringList& out) { out << NumberLine("COLLECTION_RT_SCALE_FACTOR", App::CollSpecRTScaleFactor, u"##0"); },
               [](const Line& l, ReadState&) {
                 // The window's two scales: 0-1 and 0-100 %.
                 const double v = l.Number();
                 if (v != 1.0 && v != 100.0)
                   throw Refused(QStringLiteral("the scale factor %1 is neither 1 nor 100").arg(l.Excerpt(l.Field(2))));
                 App::CollSpecRTScaleFactor = v;
               }});
  t.push_back(Choice("COLLECTION_SPECTRUM_EMISSIVE_SCALING", App::CollSpecScaleEmissiveLight,
                     {"MAXIMUM OF EACH", "MAXIMUM OF ALL", "VALUE AT 560NM"}, 2));
  t.push_back(Choice("COLLECTION_SPECTRUM_Y_AXIS_SCALING", App::CollSpecYAxisScaling, {"LINEAR", "LOGARITHMIC"}, 1));

  // Difference settings.
  t.push_back(Observer("DIFFERENCE_OBSERVER", App::DiffObserver));
  t.push_back(Illuminant("DIFFERENCE_ILLUMINANT", App::DiffIlluminant));
  t.push_back(Colour("DIFFERENCE_CHART_SURROUND_COLOR", App::DiffChartSurroundColor));
  t.push_back(Real("DIFFERENCE_CMC_CHROMA_WEIGHTING", App::DiffCMCc));
  t.push_back(Real("DIFFERENCE_CMC_LIGHTNESS_WEIGHTING", App::DiffCMCl));
  t.push_back(Real("DIFFERENCE_CCOEF", App::DiffCcoef));
  t.push_back(Real("DIFFERENCE_CHROMA_INDUCTANCE_FACTOR", App::DiffChromInductFactor));
  t.push_back(Real("DIFFERENCE_DEGREE_OF_ADAPTATION", App::DiffDegreeOfAdapt));
  t.push_back(Real("DIFFERENCE_AMBIENT_LUMINANCE", App::DiffLuminanceAmbient));
  t.push_back(Real("DIFFERENCE_DE1994_CHROMA_WEIGHTING", App::DiffkC94));
  t.push_back(Real("DIFFERENCE_DE1994_HUE_WEIGHTING", App::DiffkH94));
  t.push_back(Real("DIFFERENCE_DE1994_LIGHTNESS_WEIGHTING", App::DiffkL94));
  t.push_back(Real("DIFFERENCE_DE2000_CHROMA_WEIGHTING", App::DiffkC2000));
  t.push_back(Real("DIFFERENCE_DE2000_HUE_WEIGHTING", App::DiffkH2000));
  t.push_back(Real("DIFFERENCE_DE2000_LIGHTNESS_WEIGHTING", App::DiffkL2000));
  t.push_back(Colour("DIFFERENCE_SPECTRUM_AXES_LINE_COLOR", App::DiffSpecAxesLineColor));
  t.push_back(Colour("DIFFERENCE_SPECTRUM_BACKGROUND_COLOR", App::DiffSpecBackgroundColor));
  t.push_back(Colour("DIFFERENCE_SPECTRUM_LINE_COLOR", App::DiffSpecLineColor));
  t.push_back(Whole("DIFFERENCE_SPECTRUM_LINE_WIDTH", App::DiffSpecLineWidth, u"##"));
  t.push_back(Grid("DIFFERENCE_SHOW_SPECTRUM_GRID", App::DiffSpecShowGridH, App::DiffSpecShowGridV));
  t.push_back(Colour("DIFFERENCE_SPECTRUM_GRID_COLOR", App::DiffSpecGridLineColor));
  t.push_back(Real("DIFFERENCE_ZONE_1", App::DiffZoneValues[0]));
  t.push_back(Real("DIFFERENCE_ZONE_2", App::DiffZoneValues[1]));
  t.push_back(Real("DIFFERENCE_ZONE_3", App::DiffZoneValues[2]));
  t.push_back(Real("DIFFERENCE_ZONE_4", App::DiffZoneValues[3]));
  t.push_back(Quoted("DIFFERENCE_PASS/FAIL_METRIC", App::DiffPassFailMetric));
  t.push_back(Real("DIFFERENCE_THRESHOLD_DE_CIELAB", App::DiffThreshdEab));
  t.push_back(Real("DIFFERENCE_THRESHOLD_DE_CMC", App::DiffThreshdECMC));
  t.push_back(Real("DIFFERENCE_THRESHOLD_DE_1994", App::DiffThreshdE94));
  t.push_back(Real("DIFFERENCE_THRESHOLD_DE_2000", App::DiffThreshdE2000));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIEXYZ_X", App::DiffThreshdXt));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIEXYZ_Y", App::DiffThreshdYt));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIEXYZ_Z", App::DiffThreshdZt));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIEXYY_X", App::DiffThreshdxc));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIEXYY_Y", App::DiffThreshdyc));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIECAM02_J", App::DiffThreshdJCIE));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIECAM02_C", App::DiffThreshdCCIE));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIECAM02_H", App::DiffThreshdHCIE));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIECAM02_AC", App::DiffThreshdacCIE));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIECAM02_BC", App::DiffThreshdbcCIE));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELAB_L", App::DiffThreshdLstar));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELAB_A", App::DiffThreshdastar));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELAB_B", App::DiffThreshdbstar));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELAB_C", App::DiffThreshdCstarab));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELAB_H", App::DiffThreshdhab));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELAB_EC", App::DiffThreshdEC));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELUV_U", App::DiffThreshdustar));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELUV_V", App::DiffThreshdvstar));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELUV_C", App::DiffThreshdCstaruv));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELUV_H", App::DiffThreshdhuv));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CIELUV_S", App::DiffThreshdsuv));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CD", App::DiffThreshdcd));
  t.push_back(Real("DIFFERENCE_THRESHOLD_LUX", App::DiffThreshdlux));
  t.push_back(Real("DIFFERENCE_THRESHOLD_CCT", App::DiffThreshdCCT));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_V", App::DiffThreshdVdens));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_ISO1", App::DiffThreshdISO1));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_ISO2", App::DiffThreshdISO2));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_A_RED", App::DiffThreshdAdensR));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_A_GREEN", App::DiffThreshdAdensG));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_A_BLUE", App::DiffThreshdAdensB));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_E_RED", App::DiffThreshdEdensR));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_E_GREEN", App::DiffThreshdEdensG));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_E_BLUE", App::DiffThreshdEdensB));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_I_RED", App::DiffThreshdIdensR));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_I_GREEN", App::DiffThreshdIdensG));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_I_BLUE", App::DiffThreshdIdensB));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_M_RED", App::DiffThreshdMdensR));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_M_GREEN", App::DiffThreshdMdensG));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_M_BLUE", App::DiffThreshdMdensB));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_T_RED", App::DiffThreshdTdensR));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_T_GREEN", App::DiffThreshdTdensG));
  t.push_back(Real("DIFFERENCE_THRESHOLD_STATUS_T_BLUE", App::DiffThreshdTdensB));

  // 2D graph.
  t.push_back(Bool("GRAPH2D_SHOW_AXES", App::Graph2DShowAxes));
  t.push_back(Colour("GRAPH2D_AXES_LINE_COLOR", App::Graph2DAxesLineColor));
  t.push_back(Grid("GRAPH2D_SHOW_GRID", App::Graph2DShowGridH, App::Graph2DShowGridV));
  t.push_back(Colour("GRAPH2D_GRID_LINE_COLOR", App::Graph2DGridLineColor));
  t.push_back(Colour("GRAPH2D_BACKGROUND_COLOR", App::Graph2DBackgroundColor));
  t.push_back(Bool("GRAPH2D_SHOW_ARROWS", App::Graph2DShowArrows));
  t.push_back(Integer("GRAPH2D_ARROW_LENGTH", App::Graph2DArrowLength));
  t.push_back(Integer("GRAPH2D_ARROW_WIDTH", App::Graph2DArrowWidth));
  t.push_back(Bool("GRAPH2D_CONNECT_POINTS", App::Graph2DConnectPoints));
  t.push_back(Integer("GRAPH2D_CONNECTION_LINE_WIDTH", App::Graph2DConnectLineWidth));
  t.push_back(Colour("GRAPH2D_CONNECTION_LINE_COLOR", App::Graph2DConnectLineColor));
  t.push_back(Bool("GRAPH2D_JOIN_ENDS", App::Graph2DJoinEnds));
  t.push_back(Integer("GRAPH2D_PAIR_LINE_WIDTH", App::Graph2DPairLineWidth));
  t.push_back(Colour("GRAPH2D_PAIR_LINE_COLOR", App::Graph2DPairLineColor));
  t.push_back(Integer("GRAPH2D_MARKER_SIZE", App::Graph2DMarkerSize));
  t.push_back(Colour("GRAPH2D_MARKER_OUTLINE_COLOR", App::Graph2DMarkerOutlineColor));
  t.push_back(Colour("GRAPH2D_MARKER_COLOR", App::Graph2DMarkerColor));
  t.push_back(Bool("GRAPH2D_USE_GROUP_ATTRIBUTES", App::Graph2DDrawWithGroupAttributes));
  t.push_back(Bool("GRAPH2D_SHOW_SPECTRAL_LOCUS", App::Graph2DShowLocus));
  t.push_back({"GRAPH2D_LOCUS_TYPE",
               [](QStringList& out) {
                 out << QuotedLine("GRAPH2D_LOCUS_TYPE",
                                   App::Graph2DLocusType == 0 ? QStringLiteral("1931") : QStringLiteral("1964"));
               },
               [](const Line& l, ReadState&) {
                 App::Graph2DLocusType = Platform::SameText(l.Quoted(), QStringLiteral("1931")) ? 0 : 1;
               }});
  t.push_back(Integer("GRAPH2D_LOCUS_LINE_WIDTH", App::Graph2DLocusLineWidth));
  t.push_back(Colour("GRAPH2D_LOCUS_LINE_COLOR", App::Graph2DLocusColor));
  t.push_back(Axis("GRAPH2D_H_AXIS", App::Graph2DHAxis));
  t.push_back(Axis("GRAPH2D_V_AXIS", App::Graph2DVAxis));

  // Displayed value groups.
  t.push_back(Bool("SHOW_EMISSIVE_SPECTRUM", App::ShowEmisSpectrum));
  t.push_back(Bool("SHOW_EMISSIVE_CIEXYZ", App::ShowEmisCIEXYZ));
  t.push_back(Bool("SHOW_EMISSIVE_CIELAB", App::ShowEmisCIELAB));
  t.push_back(Bool("SHOW_EMISSIVE_CIELUV", App::ShowEmisCIELUV));
  t.push_back(Bool("SHOW_EMISSIVE_CIECAM02", App::ShowEmisCIECAM02));
  t.push_back(Bool("SHOW_EMISSIVE_DOMPURITY", App::ShowEmisDomPurity));
  t.push_back(Bool("SHOW_EMISSIVE_CIEUCS", App::ShowEmisCIEUCS));
  t.push_back(Bool("SHOW_EMISSIVE_RGB", App::ShowEmisRGB));
  t.push_back(Bool("SHOW_EMISSIVE_PHOTOMETRY", App::ShowEmisPhotometry));
  t.push_back(Bool("SHOW_EMISSIVE_RENDERING", App::ShowEmisRendering));
  t.push_back(Bool("SHOW_MONITOR_SPECTRUM", App::ShowMonSpectrum));
  t.push_back(Bool("SHOW_MONITOR_CIEXYZ", App::ShowMonCIEXYZ));
  t.push_back(Bool("SHOW_MONITOR_CIELAB", App::ShowMonCIELAB));
  t.push_back(Bool("SHOW_MONITOR_CIELUV", App::ShowMonCIELUV));
  t.push_back(Bool("SHOW_MONITOR_CIECAM02", App::ShowMonCIECAM02));
  t.push_back(Bool("SHOW_MONITOR_DOMPURITY", App::ShowMonDomPurity));
  t.push_back(Bool("SHOW_MONITOR_CIEUCS", App::ShowMonCIEUCS));
  t.push_back(Bool("SHOW_MONITOR_RGB", App::ShowMonRGB));
  t.push_back(Bool("SHOW_MONITOR_PHOTOMETRY", App::ShowMonPhotometry));
  t.push_back(Bool("SHOW_REFLECTIVE_SPECTRUM", App::ShowReflSpectrum));
  t.push_back(Bool("SHOW_REFLECTIVE_CIEXYZ", App::ShowReflCIEXYZ));
  t.push_back(Bool("SHOW_REFLECTIVE_CIELAB", App::ShowReflCIELAB));
  t.push_back(Bool("SHOW_REFLECTIVE_CIELUV", App::ShowReflCIELUV));
  t.push_back(Bool("SHOW_REFLECTIVE_CIECAM02", App::ShowReflCIECAM02));
  t.push_back(Bool("SHOW_REFLECTIVE_DOMPURITY", App::ShowReflDomPurity));
  t.push_back(Bool("SHOW_REFLECTIVE_CIEUCS", App::ShowReflCIEUCS));
  t.push_back(Bool("SHOW_REFLECTIVE_RGB", App::ShowReflRGB));
  t.push_back(Bool("SHOW_REFLECTIVE_INDICES", App::ShowReflIndices));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_V", App::ShowReflStatusV));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_ISO1", App::ShowReflStatusISO1));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_ISO2", App::ShowReflStatusISO2));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_A", App::ShowReflStatusA));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_E", App::ShowReflStatusE));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_I", App::ShowReflStatusI));
  t.push_back(Bool("SHOW_REFLECTIVE_STATUS_T", App::ShowReflStatusT));
  t.push_back(Bool("SHOW_TRANSMISSIVE_SPECTRUM", App::ShowTransSpectrum));
  t.push_back(Bool("SHOW_TRANSMISSIVE_CIEXYZ", App::ShowTransCIEXYZ));
  t.push_back(Bool("SHOW_TRANSMISSIVE_CIELAB", App::ShowTransCIELAB));
  t.push_back(Bool("SHOW_TRANSMISSIVE_CIELUV", App::ShowTransCIELUV));
  t.push_back(Bool("SHOW_TRANSMISSIVE_CIECAM02", App::ShowTransCIECAM02));
  t.push_back(Bool("SHOW_TRANSMISSIVE_DOMPURITY", App::ShowTransDomPurity));
  t.push_back(Bool("SHOW_TRANSMISSIVE_CIEUCS", App::ShowTransCIEUCS));
  t.push_back(Bool("SHOW_TRANSMISSIVE_RGB", App::ShowTransRGB));
  t.push_back(Bool("SHOW_TRANSMISSIVE_INDICES", App::ShowTransIndices));
  t.push_back(Bool("SHOW_TRANSMISSIVE_STATUS_V", App::ShowTransStatusV));
  t.push_back(Bool("SHOW_TRANSMISSIVE_STATUS_A", App::ShowTransStatusA));
  t.push_back(Bool("SHOW_TRANSMISSIVE_STATUS_M", App::ShowTransStatusM));

  // Reports: the logo file is kept only while a logo is to be used.
  t.push_back({"REPORT_USE_LOGO_IMAGE",
               [](QStringList& out) {
                 out << BoolLine("REPORT_USE_LOGO_IMAGE", App::ReportUseLogoImage);
                 if (App::ReportUseLogoImage && !App::ReportLogoFile.empty())
                   out << QuotedLine("REPORT_LOGO_FILE", Text(App::ReportLogoFile));
               },
               [](const Line& l, ReadState&) { App::ReportUseLogoImage = l.Boolean(); }});
  t.push_back({"REPORT_LOGO_FILE", {}, [](const Line& l, ReadState&) {
                 App::ReportLogoFile = Std(QDir::toNativeSeparators(l.Quoted()));
               }});

  // Spectral search.
  t.push_back(Real("SEARCH_TOLERANCE", App::SearchTolerance));
  t.push_back(Observer("SEARCH_OBSERVER", App::SearchObserver));
  t.push_back(Illuminant("SEARCH_ILLUMINANT", App::SearchIlluminant));
  t.push_back(Real("SEARCH_CCOEF", App::SearchCcoef));
  t.push_back(Real("SEARCH_CHROMA_INDUCTANCE_FACTOR", App::SearchChromInductFactor));
  t.push_back(Real("SEARCH_DEGREE_OF_ADAPTATION", App::SearchDegreeOfAdapt));
  t.push_back(Real("SEARCH_AMBIENT_LUMINANCE", App::SearchLuminanceAmbient));
  t.push_back(Colour("SEARCH_SPECTRUM_BACKGROUND_COLOR", App::SearchSpecBackgroundColor));
  t.push_back(Colour("SEARCH_SPECTRUM_LINE_COLOR", App::SearchSpecLineColor));
  t.push_back(Whole("SEARCH_SPECTRUM_LINE_WIDTH", App::SearchSpecLineWidth, u"##"));
  t.push_back(Grid("SEARCH_SHOW_SPECTRUM_GRID", App::SearchSpecShowGridH, App::SearchSpecShowGridV));
  t.push_back(Colour("SEARCH_SPECTRUM_GRID_COLOR", App::SearchSpecGridLineColor));
  return t;
}

const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = BuildTable();
  return table;
}

// Key (case-folded) to its entry, the older names of earlier versions included.
const QHash<QString, const Entry*>& KeyIndex() {
  static const QHash<QString, const Entry*> index = [] {
    QHash<QString, const Entry*> h;
    for (const Entry& e : Table()) h.insert(QString::fromLatin1(e.key).toCaseFolded(), &e);
    static const char* const kOlder[][2] = {
        {"DEFAULT_OBSERVER", "COLLECTION_OBSERVER"},
        {"DEFAULT_ILLUMINANT", "COLLECTION_ILLUMINANT"},
        {"DRAW_WITH_SPECIMEN_COLOR", "COLLECTION_DRAW_WITH_SPECIMEN_COLOR"},
        {"DRAW_WITH_SPECTRAL_BACKGROUND", "COLLECTION_DRAW_WITH_SPECTRAL_BACKGROUND"},
        {"SPECTRUM_BACKGROUND_COLOR", "COLLECTION_SPECTRUM_BACKGROUND_COLOR"},
        {"SHOW_SPECTRUM_GRID", "COLLECTION_SHOW_SPECTRUM_GRID"},
        {"SPECTRUM_GRID_COLOR", "COLLECTION_SPECTRUM_GRID_COLOR"},
        {"SPECTRUM_LINE_COLOR", "COLLECTION_SPECTRUM_LINE_COLOR"},
        {"SPECTRUM_LINE_WIDTH", "COLLECTION_SPECTRUM_LINE_WIDTH"},
        {"LOG_SCALE_MIN", "COLLECTION_LOG_SCALE_MIN"},
        {"RT_SCALE_FACTOR", "COLLECTION_RT_SCALE_FACTOR"},
        {"RT_SPECTRUM_SCALE", "COLLECTION_RT_SPECTRUM_SCALE"},
        {"LIGHT_THRESHOLD", "LIGHT_THRESHOLD_VALUE"},
    };
    for (const auto& o : kOlder)
      h.insert(QString::fromLatin1(o[0]).toCaseFolded(), h.value(QString::fromLatin1(o[1]).toCaseFolded()));
    return h;
  }();
  return index;
}

}  // namespace

// ---- Public ----

QString FileName() { return QStringLiteral("Quorvel 5 Preferences"); }

QString FilePath() {
  if (!PathOverride().isEmpty()) return PathOverride();
  const QString dir = Platform::ConfigFolder();
  if (dir.isEmpty()) return {};
  return QDir(dir).filePath(FileName());
}

void SetFilePath(const QString& path) { PathOverride() = path; }

ScopedFilePath::ScopedFilePath(const QString& path) : saved_(PathOverride()) { SetFilePath(path); }
ScopedFilePath::~ScopedFilePath() { SetFilePath(saved_); }

double PrimaryAsKept(double v) { return AsKept(v, kPrimaryMask); }
double GammaAsKept(double v) { return AsKept(v, kGammaMask); }

const QStringList& AxisNames() {
  static const QStringList names = {
      "X",          "Y",          "Z",          "x",          "y",      "\u2211", "L*",     "a*",     "b*",
      "C*(ab)",     "h(ab)",      "u*",         "v*",         "C*(uv)", "h(uv)",  "s",      "CIECAM02 J",
      "CIECAM02 C", "CIECAM02 h", "CIECAM02 a", "CIECAM02 b", "nm",     "pe",     "v'",     "",
      "R",          "G",          "B",          "Photo.",     "CCT",    "V",      "ISO1",   "ISO2",
      "A:R/C",      "A:G/M",      "A:B/Y",      "E:R/C",      "E:G/M",  "E:B/Y",  "I:R/C",  "I:G/M",
      "I:B/Y",      "M:R/C",      "M:G/M",      "M:B/Y",      "T:R/C",  "T:G/M",  "T:B/Y",  "Specimen"};
  return names;
}

QStringList WriteLines() {
  QStringList out;
  for (const Entry& e : Table())
    if (e.write) e.write(out);
  return out;
}

namespace {

ReadReport ReadLines(const QStringList& lines, Platform::ExcerptChars chars) {
  ReadReport report;
  ReadState state;
  const auto& index = KeyIndex();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    ++report.lines;
    const QString& text = lines[i];
    if (text.isEmpty()) continue;
    const Line line(text, chars);
    // The key must stand exactly: spaces around it make it no key.
    const Entry* entry = index.value(line.Key().toCaseFolded(), nullptr);
    if (!entry) continue;
    ++report.settings;
    try {
      entry->read(line, state);
    } catch (const std::exception& e) {
      report.problems << QStringLiteral("line %1 (%2): %3").arg(i + 1).arg(line.Key(), QString::fromStdString(e.what()));
    }
  }
  // A refused point count takes the fields read around it with it.
  if (state.referenceRefused) RefuseWhiteReference();
  return report;
}

}  // namespace

ReadReport ReadLines(const QStringList& lines) { return ReadLines(lines, Platform::ExcerptChars::Printable); }

ReadReport ReadBytes(const QByteArray& bytes) {
  const QString text = Platform::DecodeText(bytes);
  // Bytes that are no UTF-8 were read as Windows-1252: of a damaged or
  // binary file, a message quotes only what is plainly text.
  const Platform::ExcerptChars chars =
      Platform::ValidUtf8(bytes) ? Platform::ExcerptChars::Printable : Platform::ExcerptChars::Ascii;
  QStringList lines = Platform::SplitLines(text);
  // Every line the writer writes ends with its line end: one without it was
  // cut short, its value perhaps with it ("100" cut to "10").
  const bool cut = !bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r') && !lines.isEmpty();
  const QString cutLine = cut ? lines.takeLast() : QString();
  ReadReport report = ReadLines(lines, chars);
  if (report.settings == 0 && !text.trimmed().isEmpty()) {
    // What the file begins with tells the user what it is (another
    // program's file, a picture): its first line that is not blank, cleaned.
    // It comes before the line cut short, as in the file.
    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
    if (first < lines.size())
      report.problems << QStringLiteral("the file holds no setting; line %1 reads \"%2\"")
                             .arg(first + 1)
                             .arg(Platform::Excerpt(lines[first], 40, chars));
    else
      report.problems << QStringLiteral("the file holds no setting");
  }
  if (cut) {
    ++report.lines;
    const Line last(cutLine, chars);
    report.problems << QStringLiteral("line %1 (%2): the file ends inside it; it was not read")
                           .arg(report.lines)
                           .arg(last.Excerpt(last.Key()));
  }
  return report;
}

bool Save(const QString& path, QString* error) {
  if (path.isEmpty()) return true;
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("The folder \"%1\" for the preferences could not be created.").arg(folder);
    return false;
  }
  QStringList lines;
  try {
    lines = WriteLines();
  } catch (const std::exception& e) {
    if (error)
      *error = QStringLiteral("The preferences could not be written to \"%1\": %2")
                   .arg(path, QString::fromStdString(e.what()));
    return false;
  }
  return Platform::WriteTextLines(path, lines, Platform::LineEnd::CrLf, error);
}

bool Open(const QString& path, ReadReport* report, QString* error) {
  if (report) *report = ReadReport();
  if (path.isEmpty()) return true;
  QFile f(path);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("The preferences file \"%1\" could not be opened: %2").arg(path, f.errorString());
    return false;
  }
  QByteArray bytes = f.read(kMaxFileBytes + 1);
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("The preferences file \"%1\" could not be read: %2").arg(path, f.errorString());
    return false;
  }
  const bool cut = bytes.size() > kMaxFileBytes;
  if (cut) {
    // The last line read may be cut short: only whole lines are handled.
    bytes.truncate(kMaxFileBytes);
    const qsizetype end = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
    bytes.truncate(end >= 0 ? end + 1 : 0);
  }
  ReadReport r = ReadBytes(bytes);
  if (cut)
    r.problems << QStringLiteral("the file is larger than any preferences file; only its first %1 lines were read")
                      .arg(r.lines);
  if (report) *report = r;
  return true;
}

QString KeepDamaged(const QString& path, QString* error) {
  for (int n = 1; n < 100; ++n) {
    const QString kept = n == 1 ? path + QStringLiteral(".bak") : QStringLiteral("%1 %2.bak").arg(path).arg(n);
    if (QFileInfo::exists(kept)) continue;
    QFile f(path);
    if (f.rename(kept)) return kept;
    if (error) *error = f.errorString();
    return {};
  }
  if (error) *error = QStringLiteral("every name for a kept copy is taken");
  return {};
}

QString DamageMessage(const QString& path, const ReadReport& report, const QString& kept, const QString& failure) {
  constexpr qsizetype kShown = 5;
  QString text = QStringLiteral("The preferences file \"%1\" is damaged. The settings it holds that could be read are "
                                "in force; the others have their defaults.")
                     .arg(QDir::toNativeSeparators(path));
  text += u'\n';
  for (qsizetype i = 0; i < std::min(kShown, report.problems.size()); ++i) text += u'\n' + report.problems[i];
  if (report.problems.size() > kShown)
    text += QStringLiteral("\n(and %1 more)").arg(report.problems.size() - kShown);
  text += QStringLiteral("\n\n");
  if (kept.isEmpty())
    text += QStringLiteral("The damaged file could not be kept aside (%1); it is left as it is.").arg(failure);
  else if (!failure.isEmpty())
    text += QStringLiteral("The damaged file was kept as \"%1\"; a new one could not be written: %2")
                .arg(QDir::toNativeSeparators(kept), failure);
  else
    text += QStringLiteral("The damaged file was kept as \"%1\"; a new one holds the settings in force.")
                .arg(QDir::toNativeSeparators(kept));
  return text;
}

}  // namespace Preferences

// ---- The operations of App ----

void App::Open_Preferences() {
  // Nothing in the file may keep the program from starting: every failure
  // leaves the settings read so far and the defaults of the rest, and the
  // user is told (through the program's message, SpecModule::ShowMessage).
  try {
    const QString path = Preferences::FilePath();
    Preferences::ReadReport report;
    QString error;
    if (!Preferences::Open(path, &report, &error)) {
      SpecModule::ShowMessage(error.toStdString());
      return;
    }
    if (report.problems.isEmpty()) return;
    // A damaged file: what could be read is in force. The file is moved
    // aside before anything overwrites it, and a new one holds the settings
    // in force, so the user hears of it once and loses nothing of the old.
    QString failure;
    const QString kept = Preferences::KeepDamaged(path, &failure);
    if (!kept.isEmpty()) Preferences::Save(path, &failure);
    SpecModule::ShowMessage(Preferences::DamageMessage(path, report, kept, failure).toStdString());
  } catch (const std::exception& e) {
    SpecModule::ShowMessage(std::string("The preferences could not be read: ") + e.what());
  }
}

void App::Save_Preferences() {
  QString error;
  if (!Preferences::Save(Preferences::FilePath(), &error)) throw std::runtime_error(error.toStdString());
}
