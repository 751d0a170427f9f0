#include "measure/chart_definition.h"

#include <algorithm>
#include <cmath>

#include "platform/number_format.h"
#include "platform/text.h"

namespace ChartDefinition {

using Platform::SameText;
using Platform::TextToNumber;
using Platform::TruncToInt64;

QString SeparatorFromText(const QString& text) {
  if (SameText(text, QLatin1String("space"))) return QStringLiteral(" ");
  if (SameText(text, QLatin1String("none"))) return {};
  return text;  // "-", "_" and typed text stand for themselves
}

std::optional<QString> PatchId(const QString& prefix, const QString& separator, const QString& numberText,
                               int digits) {
  if (digits < 1 || digits > 5) return std::nullopt;
  return prefix + separator + Platform::Format(TextToNumber(numberText), QString(digits, QLatin1Char('0')));
}

// ---- reflective and transmissive charts -------------------------------------------------

namespace {

const QString kNothingAdded = QStringLiteral(" No patches were added.");

// A patch that breaks the patch rule, named by the form's captions of its
// four values.
QString RectProblem(const ChartFile::RectFault& fault, const std::array<QString, 4>& values,
                    const std::array<const char*, 4>& captions, const QString& nothingAdded) {
  const auto c = static_cast<std::size_t>(fault.cell);
  return QLatin1String(captions[c]) + QLatin1Char(' ') + ChartFile::RectFaultText(fault, values[c]) + nothingAdded;
}

}  // namespace

Grid MakeGrid(const GridFields& f, bool byRows, std::int64_t start, std::int64_t existing) {
  Grid grid;
  const std::int64_t nH = TruncToInt64(TextToNumber(f.numH));
  const std::int64_t nV = TruncToInt64(TextToNumber(f.numV));
  const double x1 = TextToNumber(f.ulX), y1 = TextToNumber(f.ulY);
  const double gH = TextToNumber(f.spaceH), gV = TextToNumber(f.spaceV);
  const auto refuse = [&grid](const QString& problem) {
    grid.problem = problem + kNothingAdded;
    return grid;
  };
  if (!(nH > 0)) return refuse(QStringLiteral("Number: H must be a whole number greater than 0."));
  if (!(nV > 0)) return refuse(QStringLiteral("Number: V must be a whole number greater than 0."));
  if (!(x1 >= 0)) return refuse(QStringLiteral("Patch 1, UL: X must be a number not below 0."));
  if (!(y1 >= 0)) return refuse(QStringLiteral("Patch 1, UL: Y must be a number not below 0."));
  // The first patch as the chart will hold it: every patch has its size.
  const std::array<QString, 4> first{Platform::NumberToText(x1), Platform::NumberToText(y1), f.sizeW, f.sizeH};
  if (const ChartFile::RectFault fault = ChartFile::CheckPatchRect(first[0], first[1], first[2], first[3])) {
    grid.problem = RectProblem(fault, first, {"Patch 1, UL: X", "Patch 1, UL: Y", "Size: W", "Size: H"},
                               kNothingAdded);
    return grid;
  }
  if (!(gH >= 0)) return refuse(QStringLiteral("Spacing: H must be a number not below 0."));
  if (!(gV >= 0)) return refuse(QStringLiteral("Spacing: V must be a number not below 0."));
  const double w = TextToNumber(f.sizeW), h = TextToNumber(f.sizeH);
  // Checked before anything is made: a grid of 100000 x 100000 would hang.
  const std::int64_t room = std::max<std::int64_t>(kMaxPatches - std::max<std::int64_t>(existing, 0), 0);
  if (nH > room || nV > room || nH * nV > room) {
    grid.status = GridStatus::TooMany;
    grid.problem = QString::fromLatin1(kTooManyPatches);
    return grid;
  }
  grid.status = GridStatus::Ok;
  const double pX = w + gH, pY = h + gV;
  grid.patches.reserve(static_cast<std::size_t>(nH * nV));
  std::int64_t n = start;
  auto add = [&](std::int64_t r, std::int64_t c) {
    // Each position anew from its index, never by adding the pitch up.
    grid.patches.push_back({n++, Platform::NumberToText(static_cast<double>(c) * pX + x1),
                            Platform::NumberToText(static_cast<double>(r) * pY + y1)});
  };
  if (byRows) {
    for (std::int64_t r = 0; r < nV; ++r)
      for (std::int64_t c = 0; c < nH; ++c) add(r, c);
  } else {
    for (std::int64_t c = 0; c < nH; ++c)
      for (std::int64_t r = 0; r < nV; ++r) add(r, c);
  }
  return grid;
}

QString ArbitraryPatchProblem(const QString& x, const QString& y, const QString& h, const QString& v) {
  const ChartFile::RectFault fault = ChartFile::CheckPatchRect(x, y, h, v);
  if (!fault) return {};
  return RectProblem(fault, {x, y, h, v}, {"Location: X", "Location: Y", "Size: H", "Size: V"},
                     QStringLiteral(" The patch was not added."));
}

bool SizeDefined(const QString& text) { return ChartFile::IsChartSize(text); }

Cell NextEditorCell(Cell at, int rows, EditKey key) {
  const bool last = at.row >= rows - 1;
  if (key == EditKey::Tab) {
    if (at.column == 1) return {last ? 0 : at.row + 1, 0};
    return {at.row, at.column + 1};
  }
  if (!last) return {at.row + 1, at.column};
  return {0, at.column == 0 ? 1 : 0};
}

Preview PreviewGeometry(int cw, int ch, double W, double H, const std::vector<std::array<double, 4>>& patches) {
  Preview p;
  if (!(W > 0 && H > 0) || !std::isfinite(W) || !std::isfinite(H) || cw < 1 || ch < 1) return p;
  p.drawn = true;
  p.scale = std::min((cw - 1) / W, (ch - 1) / H);
  const double s = p.scale;
  // Products far off the canvas are clamped: they are clipped anyway.
  auto px = [s](double v) {
    const double x = v * s;
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(std::lround(std::clamp(x, -1.0e9, 1.0e9)));
  };
  p.outline = {0, 0, px(W), px(H)};
  p.patches.reserve(patches.size());
  for (const auto& r : patches) p.patches.push_back({px(r[0]), px(r[1]), px(r[2]), px(r[3])});
  return p;
}

// ---- display charts -----------------------------------------------------------------------

std::vector<int> Levels(int n) {
  std::vector<int> levels;
  if (n < 2) return levels;
  const double s = 255.0 / (n - 1);
  for (int i = 0; i < n; ++i) levels.push_back(static_cast<int>(std::lround(i * s)));
  return levels;
}

std::optional<int> SamplesForSet(const QString& samplesText) {
  const double v = TextToNumber(samplesText);
  // Compared as truncated: a count too large for an integer is its largest
  // (no arithmetic after, which could overflow).
  const std::int64_t m = TruncToInt64(v);
  if (m < kMinSamples || m > kMaxSamples) return std::nullopt;
  return static_cast<int>(m);
}

std::array<int, 3> SetColour(int item, int level) {
  static constexpr std::array<std::array<bool, 3>, 7> kOn{{
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, true},
      {false, true, true}, {true, false, true}, {true, true, false},
  }};
  const auto& on = kOn[static_cast<std::size_t>(std::clamp(item, 0, 6))];
  return {on[0] ? level : 0, on[1] ? level : 0, on[2] ? level : 0};
}

std::array<int, 3> SamplesTint(int item) {
  static constexpr std::array<std::array<int, 3>, 7> kTint{{
      {255, 255, 255}, {255, 215, 215}, {215, 255, 215}, {215, 215, 255},
      {175, 255, 255}, {255, 175, 255}, {255, 255, 175},
  }};
  return kTint[static_cast<std::size_t>(std::clamp(item, 0, 6))];
}

QString RgbName(std::int64_t r, std::int64_t g, std::int64_t b, const QString& sepRG, const QString& sepGB) {
  auto three = [](std::int64_t v) { return Platform::Format(static_cast<double>(v), u"000"); };
  return QLatin1Char('R') + three(r) + sepRG + QLatin1Char('G') + three(g) + sepGB + QLatin1Char('B') + three(b);
}

QStringList DigitItems(const QString& samplesText) {
  const std::int64_t n = TruncToInt64(TextToNumber(samplesText));
  // The 3D set's size, saturated: only its number of digits matters.
  const double c = static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n);
  if (c < 10) return {"1", "2", "3", "4"};
  if (c < 100) return {"2", "3", "4"};
  if (c < 1000) return {"3", "4"};
  return {"4"};
}

Picture Swatch(std::int64_t r, std::int64_t g, std::int64_t b) {
  auto byte = [](std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255)); };
  Picture p(20, 11);
  p.FillRect(0, 0, 20, 11, Picture::Opaque(byte(r), byte(g), byte(b)));
  p.DrawRect(0, 0, 20, 11, Picture::Opaque(0, 0, 0));
  return p;
}

}  // namespace ChartDefinition
