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

// R's DataOriginal to write all 401 values of.
double* Result(Specimen& R) {
  if (R.DataOriginal.Count() < kPoints) R.DataOriginal.ResizeTo(kPoints - 1);
  return R.DataOriginal.WritableData();
}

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

std::int64_t AverageList(const std::vector<const Specimen*>& list, Specimen& R,
                         const std::function<void(std::int64_t)>& progress,
                         const std::function<void(std::int64_t)>& taken) {
  if (list.empty() || !list.front()) return 0;
  const Specimen& first = *list.front();
  std::vector<double> S(kPoints, 0.0), Q(kPoints, 0.0);
  DoubleArray scratch;
  {
    const DoubleArray& x = Grid(first, scratch);
    for (std::int64_t p = 0; p < kPoints; ++p) {
      R.DataOriginal(p) = 0.0;
      R.DataMin(p) = x(p);
      R.DataMax(p) = x(p);
      R.DataStdDev(p) = 0.0;
    }
  }
  const std::int64_t T = first.Type;
  std::int64_t count = 0;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(list.size()); ++i) {
    const Specimen* E = list[static_cast<std::size_t>(i)];
    if (!E || E->Type != T) break;
    if (progress) progress(i);
    const DoubleArray& grid = Grid(*E, scratch);
    for (std::int64_t p = 0; p < kPoints; ++p) {
      const double x = grid(p);
      R.DataOriginal(p) += x;
      R.DataMin(p) = std::min<double>(R.DataMin(p), x);
      R.DataMax(p) = std::max<double>(R.DataMax(p), x);
      S[p] += x;
      Q[p] += x * x;
    }
    if (taken) taken(i);
    ++count;
  }
  for (std::int64_t p = 0; p < kPoints; ++p) {
    R.DataOriginal(p) = R.DataOriginal(p) / static_cast<double>(count);
    R.DataStdDev(p) = SampleStdDev(S[p], Q[p], count);
  }
  R.Id1 = "List1 Average";
  R.NMeasurements = count;
  return count;
}

void ScaleSpectrum(const Specimen& source, double factor, const std::string& factorText, Specimen& R) {
  DoubleArray scratch;  // used only for a grid the collection let go
  const double* x = Grid(source, scratch).data();
  double* out = Result(R);
  for (std::int64_t i = 0; i < kPoints; ++i) out[i] = x[i] * factor;
  R.Id1 = source.Id1 + " scaled by " + factorText;
}

NormMode NormModeFromText(std::string_view text) {
  if (text == "Maximum") return NormMode::Maximum;
  if (text == "560 nm") return NormMode::At560;
  if (text == "Wavelength") return NormMode::Wavelength;
  return NormMode::None;
}

bool NormalizeSpectrum(const Specimen& source, NormMode mode, double wavelength, const std::string& wavelengthText,
                       Specimen& R) {
  if (mode == NormMode::None) return false;
  DoubleArray scratch;  // used only for a grid the collection let go
  const double* x = Grid(source, scratch).data();
  double divisor = 0.0;
  std::string suffix;
  switch (mode) {
    case NormMode::None: return false;
    case NormMode::Maximum: {
      double m = -999999.0;
      for (std::int64_t i = 0; i < kPoints; ++i) m = std::max(m, x[i]);
      divisor = m;
      suffix = " norm. by max.";
      break;
    }
    case NormMode::At560:
      divisor = x[kIndex560];
      suffix = " norm. by 560";
      break;
    case NormMode::Wavelength: {
      const std::int64_t k = SpecModule::TruncToInt64(wavelength - 380.0);
      if (!WavelengthAccepted(wavelength) || k < 0 || k >= kPoints) return false;
      divisor = x[k];
      suffix = " norm. by " + wavelengthText;
      break;
    }
  }
  double* out = Result(R);
  for (std::int64_t i = 0; i < kPoints; ++i) out[i] = x[i] / divisor;
  R.Id1 = source.Id1 + suffix;
  return true;
}

bool WavelengthAccepted(double nm) { return nm >= 380.0 && nm <= 780.0; }
bool FactorAccepted(double factor) { return factor > 0.0; }

void RowAverage(const std::vector<const Specimen*>& row, Specimen& R) {
  const auto L = static_cast<std::int64_t>(row.size());
  if (L == 0) return;
  std::vector<DoubleArray> scratch(row.size());
  std::vector<const DoubleArray*> grids;
  for (std::size_t k = 0; k < row.size(); ++k) grids.push_back(&Grid(*row[k], scratch[k]));
  for (std::int64_t j = 0; j < kPoints; ++j) {
    double S = 0.0, Q = 0.0;
    double lo = (*grids.front())(j), hi = lo;
    for (const DoubleArray* g : grids) {
      const double x = (*g)(j);
      S += x;
      Q += x * x;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    R.DataOriginal(j) = S / static_cast<double>(L);
    R.DataMin(j) = lo;
    R.DataMax(j) = hi;
    R.Data1nm(j) = R.DataOriginal(j);
    R.DataStdDev(j) = SampleStdDev(S, Q, L);
  }
  R.NMeasurements = L;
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

bool Combine(Operation op, const std::vector<const Specimen*>& operands, bool guardSmallDivisor, Specimen& R) {
  if (op == Operation::None || operands.size() < 2) return false;
  std::vector<DoubleArray> scratch(operands.size());  // used only for grids the collection let go
  std::vector<const double*> grids;
  grids.reserve(operands.size());
  for (std::size_t k = 0; k < operands.size(); ++k) grids.push_back(Grid(*operands[k], scratch[k]).data());
  double* out = Result(R);
  for (std::int64_t m = 0; m < kPoints; ++m) {
    double v = grids.front()[m];
    for (std::size_t k = 1; k < grids.size(); ++k) v = Apply(op, v, grids[k][m], guardSmallDivisor);
    out[m] = v;
  }
  std::string id = operands.front()->Id1;
  for (std::size_t k = 1; k < operands.size(); ++k) id += Sign(op) + operands[k]->Id1;
  R.Id1 = id;
  return true;
}

void CompleteResult(Specimen& R, std::int64_t type, std::int64_t nMeasurements, const std::string& acquireDate) {
  R.Type = type;
  R.DataStart = 380;
  R.DataEnd = 780;
  R.DataInc = 1;
  R.NumData = kPoints;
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
                   R.vstar,       R.Cstaruv,     R.huv,         R.suv,     R.uprime,  R.vprime,  R.JCAM02,
                   R.CCAM02,      R.HCAM02,      R.aCAM02,      R.bCAM02,  R.CCT,     R.domwave, R.pe,
                   R.SNI})
    if (!std::isfinite(v)) return false;
  return true;
}

void Refusals::Add(const std::string& name) {
  if (shown_.size() < kShown) shown_.push_back(name);
  ++count_;
}

std::string Refusals::Message(const std::string& operation) const {
  if (count_ == 0) return {};
  std::string names;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (i > 0) names += (i + 1 == shown_.size() && count_ == shown_.size()) ? " and " : ", ";
    names += Platform::QuotedOnce(shown_[i]);
  }
  if (count_ > shown_.size()) names += " and " + std::to_string(count_ - shown_.size()) + " more";
  return operation + " gave values that are not finite numbers (too large, or a division by zero) for " + names +
         (count_ == 1 ? "; that result was not added." : "; those results were not added.");
}

std::string ProgressCaption(std::int64_t n, std::int64_t total) {
  return "Calculating " + std::to_string(n) + " of " + std::to_string(total);
}

}  // namespace CalcOps
