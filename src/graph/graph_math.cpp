#include "graph/graph_math.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "colour/spec_module.h"

namespace GraphMath {

namespace {
// More positions than any page can show means the divisions do not suit the
// range (a typo in a setting, a range of 1e300): such a run is not drawn.
constexpr double kMaxPositions = 100000;
// Exponents beyond the double range give no drawable decade.
constexpr double kMaxExponent = 400;

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }
}  // namespace

void WindowToViewport2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV, double vMinH,
                        double vMaxH, double vMinV, double vMaxV, double& u, double& v) {
  if (wMaxH - wMinH == 0) return;
  if (wMaxV - wMinV == 0) return;
  u = vMinH + ((vMaxH - vMinH) * (x - wMinH)) / (wMaxH - wMinH);
  v = vMinV + ((vMaxV - vMinV) * (y - wMinV)) / (wMaxV - wMinV);
}

void ViewportToWindow2D(double u, double v, double wMinH, double wMaxH, double wMinV, double wMaxV, double vMinH,
                        double vMaxH, double vMinV, double vMaxV, double& x, double& y) {
  if (vMaxH - vMinH == 0 || vMaxV - vMinV == 0) return;
  x = wMinH + ((wMaxH - wMinH) * (u - vMinH)) / (vMaxH - vMinH);
  y = wMinV + ((wMaxV - wMinV) * (v - vMinV)) / (vMaxV - vMinV);
}

void MapWnToVp1D(double x, double wMin, double wMax, double vMin, double vMax, double& r) {
  if (wMax - wMin == 0) return;
  r = vMin + ((vMax - vMin) * (x - wMin)) / (wMax - wMin);
}

bool ClipPoint2D(double x, double y, double minH, double maxH, double minV, double maxV) {
  return x >= minH && x <= maxH && y >= minV && y <= maxV;
}

namespace {
int RegionCode(double x, double y, double minH, double maxH, double minV, double maxV) {
  int c = 0;
  if (x < minH)
    c |= 1;
  else if (x > maxH)
    c |= 2;
  if (y < minV)
    c |= 4;
  else if (y > maxV)
    c |= 8;
  return c;
}
}  // namespace

bool ClipLine2D(double x1, double y1, double x2, double y2, double minH, double maxH, double minV, double maxV,
                double& cx1, double& cy1, double& cx2, double& cy2) {
  bool accepted = false;
  // Each move puts a point exactly on a boundary, so a segment needs at most
  // four moves per end; the bound only guards against NaN bounds.
  for (int round = 0; round < 64; ++round) {
    const int c1 = RegionCode(x1, y1, minH, maxH, minV, maxV);
    const int c2 = RegionCode(x2, y2, minH, maxH, minV, maxV);
    if (c1 & c2) break;
    if (c1 == 0 && c2 == 0) {
      accepted = true;
      break;
    }
    const bool moveStart = c1 != 0;
    double& x = moveStart ? x1 : x2;
    double& y = moveStart ? y1 : y2;
    const double xo = moveStart ? x2 : x1;
    const double yo = moveStart ? y2 : y1;
    const int c = moveStart ? c1 : c2;
    if (c & 8) {
      x = x + ((xo - x) * (maxV - y)) / (yo - y);
      y = maxV;
    } else if (c & 4) {
      x = x + ((xo - x) * (minV - y)) / (yo - y);
      y = minV;
    } else if (c & 2) {
      y = y + ((yo - y) * (maxH - x)) / (xo - x);
      x = maxH;
    } else {
      y = y + ((yo - y) * (minH - x)) / (xo - x);
      x = minH;
    }
  }
  cx1 = x1;
  cy1 = y1;
  cx2 = x2;
  cy2 = y2;
  return accepted;
}

std::vector<double> StepValues(double min, double max, double step) {
  std::vector<double> out;
  if (step == 0 || !std::isfinite(step) || !Finite(min, max)) return out;
  if ((max - min) / step > kMaxPositions) return out;
  double v = std::ceil(min / step) * step;
  while (step > 0 ? v <= max : v >= max) {
    out.push_back(v);
    const double next = v + step;
    if (next == v) break;  // the step is lost in the value's precision
    v = next;
  }
  return out;
}

bool IsMajor(double w, double d) { return w - std::floor(w / d) * d == 0; }

std::vector<Tick> LinearTicks(double min, double max, double divMinor, double divMajor) {
  std::vector<Tick> out;
  for (double t : StepValues(min, max, divMinor)) out.push_back({t, IsMajor(t, divMajor)});
  return out;
}

std::vector<Tick> LogTicks(double min, double max, double divMajor) {
  std::vector<Tick> out;
  if (!Finite(min, max) || std::fabs(min) > kMaxExponent || std::fabs(max) > kMaxExponent) return out;
  const double last = std::ceil(max) - 1;
  for (double e = std::floor(min); e <= last; e += 1) {
    const double p = std::pow(10.0, e);
    for (int k = 0; k <= 9; ++k) {
      const double l = SpecModule::Log10(p + k * p);
      if (min <= l && l <= max) out.push_back({l, IsMajor(l, divMajor)});
    }
  }
  return out;
}

std::vector<double> LinearGrid(double min, double max, double divMajor) { return StepValues(min, max, divMajor); }

std::vector<double> LogGrid(double min, double max) {
  std::vector<double> out;
  if (!Finite(min, max) || std::fabs(min) > kMaxExponent || std::fabs(max) > kMaxExponent) return out;
  const double last = std::ceil(max);
  for (double e = std::floor(min); e <= last; e += 1)
    if (min <= e && e <= max) out.push_back(e);
  return out;
}

std::vector<LabelValue> LinearLabels(double min, double max, double divMajor) {
  std::vector<LabelValue> out;
  for (double v : StepValues(min, max, divMajor)) out.push_back({v, v});
  return out;
}

namespace {
// The places that tell apart any two labels a scale can have. Steps come to
// an end where adding one no longer changes a double, so neighbouring labels
// differ in their 17th significant digit at the latest: a mantissa needs at
// most 16 places, and a plain decimal, whose labels reach 0.001, 20.
constexpr int kMaxMantissaPlaces = 16;
constexpr int kMaxDecimalPlaces = 20;
// "0" and places decimal places; with `exponent`, the exponent form.
std::string DecimalMask(int places, bool exponent) {
  std::string m = "0";
  if (places > 0) m += "." + std::string(static_cast<size_t>(places), '0');
  return exponent ? m + "e-0" : m;
}
// The fewest places (up to maxPlaces) that write every value exactly; -1 when none do.
int ExactPlaces(const std::vector<double>& values, double tolerance, int maxPlaces) {
  for (int d = 0; d <= maxPlaces; ++d) {
    const double scale = std::pow(10.0, d);
    bool exact = true;
    for (double v : values)
      if (std::fabs(std::round(v * scale) / scale - v) > tolerance) exact = false;
    if (exact) return d;
  }
  return -1;
}
}  // namespace

std::string LinearLabelMask(double min, double max, double divMajor) {
  const std::vector<LabelValue> labels = LinearLabels(min, max, divMajor);
  const double step = std::fabs(divMajor);
  if (labels.empty() || !(step > 0)) return DecimalMask(0, false);
  double big = 0;
  for (const LabelValue& l : labels) big = std::max(big, std::fabs(l.Value));
  // Repeated addition leaves a trace of rounding in the positions; far below
  // anything a label shows.
  const double noise = 1e-9 * step;
  if (big == 0 || (big >= 1e-3 && big < 1e6)) {
    std::vector<double> values;
    for (const LabelValue& l : labels) values.push_back(l.Value);
    // Places enough to tell the step; one more to write a label exactly, never
    // a row of digits finer than the axis can show.
    const int places = static_cast<int>(std::ceil(-std::log10(step)));
    int d = ExactPlaces(values, noise, std::clamp(places + 2, 0, kMaxDecimalPlaces));
    if (d < 0) d = std::clamp(places + 1, 0, kMaxDecimalPlaces);
    return DecimalMask(d, false);
  }
  // Exponent form: the places of the mantissas.
  std::vector<double> mantissas;
  double mantissaNoise = 0;
  for (const LabelValue& l : labels) {
    if (l.Value == 0) continue;
    const double p = std::pow(10.0, std::floor(std::log10(std::fabs(l.Value))));
    mantissas.push_back(l.Value / p);
    mantissaNoise = std::max(mantissaNoise, noise / p);
  }
  const int places = static_cast<int>(std::ceil(std::log10(big / step)));
  int d = ExactPlaces(mantissas, mantissaNoise, std::clamp(places + 2, 0, kMaxMantissaPlaces));
  if (d < 0) d = std::clamp(places + 1, 1, kMaxMantissaPlaces);
  return DecimalMask(d, true);
}

std::vector<LabelValue> LogLabels(double min, double max) {
  std::vector<LabelValue> out;
  if (!Finite(min, max) || std::fabs(min) > kMaxExponent || std::fabs(max) > kMaxExponent) return out;
  const double last = std::ceil(max);
  for (double e = std::floor(min); e <= last; e += 1) {
    const double p = std::pow(10.0, e);
    if (min <= e && e <= max) out.push_back({e, p});
    const double five = 5 * p;
    const double l = SpecModule::Log10(five);
    if (min <= l && l <= max) out.push_back({l, five});
  }
  return out;
}

std::vector<DotLabel> DotLabels(double min, double max, double divMajor, std::int64_t pointCount) {
  std::vector<DotLabel> out;
  const std::vector<double> positions = StepValues(min, max, divMajor);
  if (positions.empty()) return out;
  std::int64_t index = SpecModule::TruncToInt64(positions.front());
  for (double p : positions) {
    if (index >= 0 && index < pointCount) out.push_back({p, index});
    ++index;
  }
  return out;
}

std::int64_t LabelStride(const std::vector<double>& centres, const std::vector<double>& extents, double gap) {
  const std::int64_t n = static_cast<std::int64_t>(std::min(centres.size(), extents.size()));
  // 1, 2, 5, 10, 20, 50, ...: the labels left stay on round multiples of the step.
  for (std::int64_t decade = 1; decade < n; decade *= 10) {
    for (std::int64_t k : {decade, 2 * decade, 5 * decade}) {
      if (k >= n) break;
      bool clear = true;
      for (std::int64_t i = 0; i + k < n && clear; i += k) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(i + k);
        clear = std::fabs(centres[b] - centres[a]) >= (extents[a] + extents[b]) / 2 + gap;
      }
      if (clear) return k;
    }
  }
  return std::max<std::int64_t>(n, 1);
}

double TextGap(double sizeA, double sizeB) { return std::min(sizeA, sizeB) / 3; }

bool Apart(const TextBox& a, const TextBox& b, double gap) {
  return std::max({b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom}) >= gap;
}

std::vector<LegendSlot> LegendFlow(const std::vector<double>& widths, double left, double right, double bottom,
                                   double rowHeight) {
  std::vector<LegendSlot> out;
  double x = left, row = bottom;
  for (double w : widths) {
    if (x > left && x + w > right) {
      x = left;
      row -= rowHeight;
    }
    out.push_back({x, row});
    x += w;
  }
  return out;
}

std::int64_t CharCount(const std::string& s) {
  std::int64_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string FirstChars(const std::string& s, std::int64_t n) {
  if (n <= 0) return {};
  std::int64_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == n) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

std::string ShortenName(const std::string& s, std::int64_t maxChars) {
  if (CharCount(s) <= maxChars) return s;
  return FirstChars(s, maxChars - 3) + "...";
}

std::string ShortenedToFit(const std::string& text, const std::function<bool(const std::string&)>& fits) {
  if (fits(text)) return text;
  constexpr const char* kEllipsis = "\xe2\x80\xa6";
  auto start = [&](std::int64_t n) {
    std::string s = FirstChars(text, n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + kEllipsis;
  };
  // Fewer characters never need more room, so the longest start is found by
  // halving: start(lo) is taken (or lo is 0), start(hi) is too long.
  std::int64_t lo = 0, hi = CharCount(text) + 1;
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    (fits(start(mid)) ? lo : hi) = mid;
  }
  return start(lo);
}

double Round(double x) { return std::round(x); }

std::optional<ArrowHead> ArrowGeometry(double x1, double y1, double x2, double y2, double back, double lengthPx,
                                       double widthPx) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double L = std::sqrt(dx * dx + dy * dy);
  if (!(L > 0) || !std::isfinite(L) || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(back) ||
      !std::isfinite(lengthPx) || !std::isfinite(widthPx))
    return std::nullopt;
  const double ux = dx / L, uy = dy / L;
  auto P = [&](double s, double w, double& px, double& py) {
    px = Round(s * ux - w * uy + x1);
    py = Round(s * uy + w * ux + y1);
  };
  ArrowHead a{};
  P(L - back, 0, a.TipX, a.TipY);
  const double sb = L - lengthPx - back;
  const double hw = widthPx / 2;
  P(sb, -hw, a.B1X, a.B1Y);
  P(sb, hw, a.B2X, a.B2Y);
  return a;
}

}  // namespace GraphMath
