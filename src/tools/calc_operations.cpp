#include "tools/calc_operations.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

#include "colour/spec_module.h"

namespace CalcOps {

namespace {

// A source's 1 nm values, read without keeping a grid that the specimen has
// let go: the sources are a collection's, and a list of 100,000 would keep
// some 300 MB of grids made again. The values are the same either way.
const DoubleArray& Grid(const Specimen& s, DoubleArray& scratch) {
  const DoubleArray& x = s.Data1nm.Values(scratch);
  if (x.Count() < kPoints) throw OutOfBoundsException(s.Id1 + ": its 1 nm data has " + std::to_string(x.Count()) + " values");
  return x;
}

// R sampled over `range` by 1 nm, and its DataOriginal to write the range's
// values into, from index 0.
double* Result(Specimen& R, NmRange range) {
  R.DataStart = range.first;
  R.DataEnd = range.last;
  R.DataInc = 1;
  R.NumData = range.last - range.first + 1;
  if (R.DataOriginal.Count() < kPoints) R.DataOriginal.ResizeTo(kPoints - 1);
  return R.DataOriginal.WritableData();
}

// The grid index of a range's first wavelength, and its count of values.
std::int64_t Offset(NmRange range) { return range.first - 380; }
std::int64_t Count(NmRange range) { return range.last - range.first + 1; }
bool Empty(NmRange range) { return range.first > range.last; }

}  // namespace

Operation OperationFromText(std::string_view text) {
  if (text == "Add") return Operation::Add;
  if (text == "Subtract") return Operation::Subtract;
  if (text == "Multiply") return Operation::Multiply;
  if (text == "Divide") return Operation::Divide;
  return Operation::None;
}

std::string Sign(Operation op) {
  switch (op) {
    case Operation::Add: return "+";
    case Operation::Subtract: return "-";
    case Operation::Multiply: return "*";
    case Operation::Divide: return "/";
    case Operation::None: break;
  }
  return {};
}

double SampleStdDev(double S, double Q, std::int64_t n) {
  if (n <= 1) return 0.0;
  const double radicand = (Q - S * S / static_cast<double>(n)) / static_cast<double>(n - 1);
  // Equal values can leave a radicand a few ulps below zero.
  if (!(radicand > 0.0)) return std::isnan(radicand) ? radicand : 0.0;
  return std::sqrt(radicand);
}

Outcome AverageList(const std::vector<const Specimen*>& list, Specimen& R,
                    const std::function<void(std::int64_t)>& progress,
                    const std::function<void(std::int64_t)>& taken) {
  if (list.empty() || !list.front()) return Outcome::Nothing;
  const Specimen& first = *list.front();
  const std::int64_t T = first.Type;
  // The leading run of one type, and the wavelengths all of it measured,
  // before any value is read.
  std::vector<const Specimen*> run;
  for (const Specimen* E : list) {
    if (!E || E->Type != T) break;
    run.push_back(E);
  }
  R.Id1 = "List1 Average";
  const NmRange range = SharedMeasuredRange(run);
  if (Empty(range)) return Outcome::NoSharedWavelength;
  const std::int64_t off = Offset(range), n = Count(range);
  std::vector<double> S(static_cast<std::size_t>(n), 0.0), Q(static_cast<std::size_t>(n), 0.0);
  DoubleArray scratch;
  double* mean = Result(R, range);
  {
    const double* x = Grid(first, scratch).data() + off;
    for (std::int64_t p = 0; p < n; ++p) {
      mean[p] = 0.0;
      R.DataMin(p) = x[p];
      R.DataMax(p) = x[p];
      R.DataStdDev(p) = 0.0;
    }
  }
  std::int64_t count = 0;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(run.size()); ++i) {
    if (progress) progress(i);
    const double* x = Grid(*run[static_cast<std::size_t>(i)], scratch).data() + off;
    for (std::int64_t p = 0; p < n; ++p) {
      const double v = x[p];
      mean[p] += v;
      R.DataMin(p) = std::min<double>(R.DataMin(p), v);
      R.DataMax(p) = std::max<double>(R.DataMax(p), v);
      S[p] += v;
      Q[p] += v * v;
    }
    if (taken) taken(i);
    ++count;
  }
  for (std::int64_t p = 0; p < n; ++p) {
    mean[p] = mean[p] / static_cast<double>(count);
    R.DataStdDev(p) = SampleStdDev(S[p], Q[p], count);
  }
  R.NMeasurements = count;
  return Outcome::Written;
}

Outcome ScaleSpectrum(const Specimen& source, double factor, const std::string& factorText, Specimen& R) {
  DoubleArray scratch;  // used only for a grid the collection let go
  const NmRange range = MeasuredRange(source);
  const double* x = Grid(source, scratch).data() + Offset(range);
  double* out = Result(R, range);
  const std::int64_t n = Count(range);
  for (std::int64_t i = 0; i < n; ++i) out[i] = x[i] * factor;
  R.Id1 = source.Id1 + " scaled by " + factorText;
  return Outcome::Written;
}

NormMode NormModeFromText(std::string_view text) {
  if (text == "Maximum") return NormMode::Maximum;
  if (text == "560 nm") return NormMode::At560;
  if (text == "Wavelength") return NormMode::Wavelength;
  return NormMode::None;
}

Outcome NormalizeSpectrum(const Specimen& source, NormMode mode, double wavelength, const std::string& wavelengthText,
                          Specimen& R, std::int64_t* divisorNm) {
  if (mode == NormMode::None) return Outcome::Nothing;
  DoubleArray scratch;  // used only for a grid the collection let go
  const double* x = Grid(source, scratch).data();
  const NmRange range = MeasuredRange(source);
  const std::int64_t off = Offset(range), n = Count(range);
  double divisor = 0.0;
  std::int64_t k = -1;  // the divisor's grid index, when it is one value
  std::string suffix;
  switch (mode) {
    case NormMode::None: return Outcome::Nothing;
    case NormMode::Maximum: {
      // Over the measured range only: the grid's zeros past it are no values.
      double m = -999999.0;
      for (std::int64_t i = 0; i < n; ++i) m = std::max(m, x[off + i]);
      divisor = m;
      suffix = " norm. by max.";
      break;
    }
    case NormMode::At560:
      k = kIndex560;
      suffix = " norm. by 560";
      break;
    case NormMode::Wavelength: {
      k = SpecModule::TruncToInt64(wavelength - 380.0);
      if (!WavelengthAccepted(wavelength) || k < 0 || k >= kPoints) return Outcome::Nothing;
      suffix = " norm. by " + wavelengthText;
      break;
    }
  }
  if (k >= 0) {
    if (divisorNm) *divisorNm = 380 + k;
    if (k < off || k >= off + n) {
      R.Id1 = source.Id1 + suffix;
      return Outcome::DivisorNotMeasured;
    }
    divisor = x[k];
  }
  double* out = Result(R, range);
  for (std::int64_t i = 0; i < n; ++i) out[i] = x[off + i] / divisor;
  R.Id1 = source.Id1 + suffix;
  return Outcome::Written;
}

bool WavelengthAccepted(double nm) { return nm >= 380.0 && nm <= 780.0; }
bool FactorAccepted(double factor) { return factor > 0.0; }

Outcome RowAverage(const std::vector<const Specimen*>& row, Specimen& R) {
  const auto L = static_cast<std::int64_t>(row.size());
  if (L == 0) return Outcome::Nothing;
  std::vector<DoubleArray> scratch(row.size());
  std::vector<const double*> grids;
  for (std::size_t k = 0; k < row.size(); ++k) grids.push_back(Grid(*row[k], scratch[k]).data());
  const NmRange range = SharedMeasuredRange(row);
  if (Empty(range)) return Outcome::NoSharedWavelength;
  const std::int64_t off = Offset(range), n = Count(range);
  double* mean = Result(R, range);
  // The result lies on the grid already; its grid holds nothing past the
  // shared range.
  R.Data1nm = DoubleArray(kPoints);
  double* grid = R.Data1nm.WritableData() + off;
  for (std::int64_t p = 0; p < n; ++p) {
    double S = 0.0, Q = 0.0;
    double lo = grids.front()[off + p], hi = lo;
    for (const double* g : grids) {
      const double x = g[off + p];
      S += x;
      Q += x * x;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    mean[p] = S / static_cast<double>(L);
    R.DataMin(p) = lo;
    R.DataMax(p) = hi;
    grid[p] = mean[p];
    R.DataStdDev(p) = SampleStdDev(S, Q, L);
  }
  R.NMeasurements = L;
  return Outcome::Written;
}

namespace {

double Apply(Operation op, double a, double b, bool guard) {
  switch (op) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide:
      if (guard && !(std::fabs(b) > kSmallestDivisor)) b = kSmallestDivisor;
      return a / b;
    case Operation::None: break;
  }
  return 0.0;
}

}  // namespace

Outcome Combine(Operation op, const std::vector<const Specimen*>& operands, bool guardSmallDivisor, Specimen& R) {
  if (op == Operation::None || operands.size() < 2) return Outcome::Nothing;
  std::vector<DoubleArray> scratch(operands.size());  // used only for grids the collection let go
  std::vector<const double*> grids;
  grids.reserve(operands.size());
  for (std::size_t k = 0; k < operands.size(); ++k) grids.push_back(Grid(*operands[k], scratch[k]).data());
  std::string id = operands.front()->Id1;
  for (std::size_t k = 1; k < operands.size(); ++k) id += Sign(op) + operands[k]->Id1;
  R.Id1 = id;
  const NmRange range = SharedMeasuredRange(operands);
  if (Empty(range)) return Outcome::NoSharedWavelength;
  const std::int64_t off = Offset(range), n = Count(range);
  double* out = Result(R, range);
  for (std::int64_t m = 0; m < n; ++m) {
    double v = grids.front()[off + m];
    for (std::size_t k = 1; k < grids.size(); ++k) v = Apply(op, v, grids[k][off + m], guardSmallDivisor);
    out[m] = v;
  }
  return Outcome::Written;
}

void CompleteResult(Specimen& R, std::int64_t type, std::int64_t nMeasurements, const std::string& acquireDate) {
  R.Type = type;
  R.NMeasurements = nMeasurements;
  R.AcquireDate = acquireDate;
  R.Init1nmData();
}

bool SpectrumFinite(const Specimen& R) {
  for (const DoubleArray* a : {&R.DataOriginal, &R.Data1nm.Values(), &R.DataMin, &R.DataMax, &R.DataStdDev}) {
    const double* x = a->data();
    const std::int64_t n = std::min(kPoints, a->Count());
    for (std::int64_t i = 0; i < n; ++i)
      if (!std::isfinite(x[i])) return false;
  }
  return true;
}

bool ColourFinite(const Specimen& R) {
  // Every colour value the collection shows of it. Not the densities: a
  // black result (the difference of two equal spectra) has an infinite
  // density by their definition, and is a result the user asked for.
  for (double v : {R.SumSpectrum, R.Radiometric, R.Photometric, R.Xt,      R.Yt,     R.Zt,      R.xc,
                   R.yc,          R.Lstar,       R.astar,       R.bstar,   R.Cstarab, R.hab,     R.ustar,
                   R.vstar,       R.Cstaruv,     R.huv,         R.suv,     R.uprime,  R.vprime,  R.CCT,
                   R.domwave,     R.pe,          R.SNI})
    if (!std::isfinite(v)) return false;
  // X, Y and Z are finite here. CIECAM02 is undefined for a colour of
  // negative luminance (a difference of spectra can be one): its NaN is what
  // the model gives such a colour, as a paste of the same record shows it,
  // not an overflow; an infinity still is one.
  for (double v : {R.JCAM02, R.CCAM02, R.HCAM02, R.aCAM02, R.bCAM02})
    if (std::isinf(v)) return false;
  return true;
}

void Refusals::Add(const std::string& name, Reason why, std::int64_t nm) {
  Names& k = kinds_[static_cast<int>(why)];
  if (k.shown.size() < kShown) k.shown.push_back(name);
  ++k.count;
  if (why == Reason::DivisorNotMeasured) divisorNm_ = nm;
}

bool Refusals::Refuses(Outcome outcome, const std::string& name, std::int64_t nm) {
  switch (outcome) {
    case Outcome::NoSharedWavelength: Add(name, Reason::NoSharedWavelength); return true;
    case Outcome::DivisorNotMeasured: Add(name, Reason::DivisorNotMeasured, nm); return true;
    case Outcome::Written:
    case Outcome::Nothing: break;
  }
  return false;
}

std::size_t Refusals::size() const {
  std::size_t n = 0;
  for (const Names& k : kinds_) n += k.count;
  return n;
}

std::string Refusals::Message(const std::string& operation) const {
  std::string text;
  for (int why = 0; why < kReasons; ++why) {
    const Names& k = kinds_[why];
    if (k.count == 0) continue;
    std::string names;
    for (std::size_t i = 0; i < k.shown.size(); ++i) {
      if (i > 0) names += (i + 1 == k.shown.size() && k.count == k.shown.size()) ? " and " : ", ";
      names += Platform::QuotedOnce(k.shown[i]);
    }
    if (k.count > k.shown.size()) names += " and " + std::to_string(k.count - k.shown.size()) + " more";
    const bool one = k.count == 1;
    const std::string end = one ? "; that result was not added." : "; those results were not added.";
    if (!text.empty()) text += "\n";
    switch (static_cast<Reason>(why)) {
      case Reason::NotFinite:
        text += operation + " gave values that are not finite numbers (too large, or a division by zero) for " + names +
                end;
        break;
      case Reason::ColourNotFinite:
        text += operation + " gave " + (one ? "a spectrum" : "spectra") + " for " + names + ", but " +
                (one ? "its" : "their") + " colour values are too large to hold" + end;
        break;
      case Reason::NoSharedWavelength:
        text += operation + " found no wavelength that all the spectra of " + names + " were measured at" + end;
        break;
      case Reason::DivisorNotMeasured:
        text += operation + " found no value at " + std::to_string(divisorNm_) + " nm, the wavelength to divide by, for " +
                names + ": " + (one ? "its spectrum was" : "their spectra were") + " not measured there" + end;
        break;
    }
  }
  return text;
}

std::string ProgressCaption(std::int64_t n, std::int64_t total) {
  return "Calculating " + std::to_string(n) + " of " + std::to_string(total);
}

}  // namespace CalcOps
