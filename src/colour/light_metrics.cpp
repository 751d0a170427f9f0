// Reference spectra for a colour temperature and the CIE 13.3 colour rendering index.
#include "colour/light_metrics.h"

#include <array>
#include <cmath>
#include <string>

#include "colour/conversions.h"
#include "colour/difference.h"
#include "colour/illuminant_table.h"
#include "colour/integration.h"
#include "platform/errors.h"

namespace ColorModule {

namespace {

constexpr std::int64_t kLast = 400;
constexpr double kLowestCct = 1000.0, kHighestCct = 25000.0;

// An unset daylight table is a missing object, a short one out of bounds.
void RequireComponent(const DoubleArray& s, const char* name) {
  if (s.Count() == 0) throw NilObjectException(std::string("daylight component ") + name + " not set");
  if (s.Count() <= kLast) throw OutOfBoundsException(std::string("daylight component ") + name + " shorter than the grid");
}

// A spectrum argument that the computation reads in full.
void RequireGrid(const DoubleArray& a) {
  if (a.Count() <= kLast)
    throw OutOfBoundsException("index 400 outside 0.." + std::to_string(a.LastIndex()));
}

}  // namespace

namespace light_detail {

// CIE 15 daylight locus; the M1, M2 coefficients keep the program's own nine figures.
void DaylightCoefficients(double T, double& xD, double& yD, double& M1, double& M2) {
  const double T2 = T * T, T3 = T * T * T;
  if (T <= 7000.0)
    xD = -4.607e9 / T3 + 2.9678e6 / T2 + 99.11 / T + 0.244063;
  else
    xD = -2.0064e9 / T3 + 1.9018e6 / T2 + 247.48 / T + 0.23704;
  yD = -3.0 * xD * xD + 2.87 * xD - 0.275;
  const double M = 0.02387 + 0.2554 * xD - 0.73218 * yD;
  M1 = (-1.34666 - 1.77864 * xD + 5.90745 * yD) / M;
  M2 = (0.03656 - 31.44505 * xD + 30.06408 * yD) / M;
}

}  // namespace light_detail

// CIE 15:2004 daylight illuminant, S0 + M1 S1 + M2 S2.
bool CreateDIlluminant(double T, DoubleArray& spectrum) {
  if (std::isnan(T)) return false;
  RequireComponent(gs0, "S0");
  RequireComponent(gs1, "S1");
  RequireComponent(gs2, "S2");
  double xD, yD, M1, M2;
  light_detail::DaylightCoefficients(T, xD, yD, M1, M2);
  const double *s0 = gs0.data(), *s1 = gs1.data(), *s2 = gs2.data();
  if (spectrum.Count() > kLast) {
    double* s = spectrum.WritableData();
    for (std::int64_t i = 0; i <= kLast; ++i) s[i] = (s0[i] + M1 * s1[i]) + M2 * s2[i];
    return true;
  }
  for (std::int64_t i = 0; i <= kLast; ++i) spectrum(i) = (s0[i] + M1 * s1[i]) + M2 * s2[i];
  return true;
}

namespace {

// lambda^5 in metres^5 at every grid point, by the power function. The grid is
// fixed, so the table is a constant of the program, made once; it spares the
// power function, the dearest step of Planck's law, on every call.
const double* LambdaToTheFifth() {
  static const std::array<double, kLast + 1> table = [] {
    std::array<double, kLast + 1> t{};
    for (std::int64_t i = 0; i <= kLast; ++i) t[static_cast<size_t>(i)] = std::pow(static_cast<double>(380 + i) * 1e-9, 5.0);
    return t;
  }();
  return table.data();
}

}  // namespace

// Planck's law with c2 = 0.014388 m K, normalised at 560 nm.
bool CreatePlanckianIlluminant(double T, DoubleArray& spectrum) {
  if (std::isnan(T)) return false;
  constexpr double c1 = 3.74183e-16, c2 = 0.014388;
  const double* l5 = LambdaToTheFifth();
  auto value = [&](std::int64_t i) {
    const double lambda = static_cast<double>(380 + i) * 1e-9;
    return c1 / (l5[i] * (std::exp(c2 / (lambda * T)) - 1.0));
  };
  if (spectrum.Count() > kLast) {
    double* s = spectrum.WritableData();
    for (std::int64_t i = 0; i <= kLast; ++i) s[i] = value(i);
    const double divisor = s[180];
    for (std::int64_t i = 0; i <= kLast; ++i) s[i] = s[i] / divisor;
    return true;
  }
  // A short array: written up to where it ends, then the failure.
  for (std::int64_t i = 0; i <= kLast; ++i) spectrum(i) = value(i);
  return true;
}

namespace {

// CIE 1960 UCS (u, v) of a colour through the program's CIE 1976 u', v'.
void XYZtouv1960(double X, double Y, double Z, double& u, double& v) {
  const double sum = X + Y + Z;
  double up, vp;
  xytouv(X / sum, Y / sum, up, vp);
  u = up;
  v = vp / 1.5;
}

// CIE 13.3 c and d of a chromaticity.
inline double Cof(double u, double v) { return (4.0 - u - 10.0 * v) / v; }
inline double Dof(double u, double v) { return (1.708 * v + 0.404 - 1.481 * u) / v; }

// X, Z back from CIE 1960 (u, v) and Y.
void uvYtoXYZ(double u, double v, double Y, double& X, double& Z) {
  const double den = 2.0 * u - 8.0 * v + 4.0;
  const double x = 3.0 * u / den, y = 2.0 * v / den;
  X = x * Y / y;
  Z = Y / y - X - Y;
}

}  // namespace

// CIE 13.3-1995 test-colour method: von Kries transform in the CIE 1960 UCS,
// colour shift in CIE 1964 U*V*W*, Ri = 100 - 4.6 dE.
bool CRI(std::int64_t method, double CCT, double up, double vp, const DoubleArray& source, const DoubleArray& sample,
         double& refCCT, double& DC, double& Ri, double& dEab) {
  if (!(CCT >= kLowestCct && CCT <= kHighestCct)) return false;

  DoubleArray ref(kLast + 1);
  if (method != 0) {
    refCCT = 5000.0;
    for (std::int64_t i = 0; i <= kLast; ++i) ref(i) = gcillum(2, i);
  } else {
    refCCT = CCT;
    if (CCT < 5000.0)
      CreatePlanckianIlluminant(CCT, ref);
    else
      CreateDIlluminant(CCT, ref);
  }

  // Reference white; the absolute factor cancels in every ratio.
  double Xr, Yr, Zr;
  SpectrumToXYZIllumAbs(ref, 0, Xr, Yr, Zr);
  RequireGrid(source);
  double ur, vr;
  XYZtouv1960(Xr, Yr, Zr, ur, vr);
  const double cr = Cof(ur, vr), dr = Dof(ur, vr);

  const double uk = up, vk = vp / 1.5;
  double dc = std::sqrt((uk - ur) * (uk - ur) + (vk - vr) * (vk - vr));
  if (vk - vr < 0.0) dc = -dc;
  DC = dc;
  const double ck = Cof(uk, vk), dk = Dof(uk, vk);

  double Xri, Yri, Zri, Xki, Yki, Zki;
  SpectrumToXYZRefl(0, ref, sample, Xri, Yri, Zri);
  SpectrumToXYZRefl(0, source, sample, Xki, Yki, Zki);
  double uri, vri, uki, vki;
  XYZtouv1960(Xri, Yri, Zri, uri, vri);
  XYZtouv1960(Xki, Yki, Zki, uki, vki);
  const double cki = Cof(uki, vki), dki = Dof(uki, vki);

  const double p = cr / ck, q = dr / dk;
  const double N = 16.518 + 1.481 * p * cki - q * dki;
  const double uai = (10.872 + 0.404 * p * cki - 4.0 * q * dki) / N;
  const double vai = 5.52 / N;

  const double third = 1.0 / 3.0;
  const double Wri = 25.0 * std::pow(Yri, third) - 17.0;
  const double Uri = 13.0 * Wri * (uri - ur), Vri = 13.0 * Wri * (vri - vr);
  const double Wki = 25.0 * std::pow(Yki, third) - 17.0;
  const double Uki = 13.0 * Wki * (uai - ur), Vki = 13.0 * Wki * (vai - vr);
  const double dE = std::sqrt((Uri - Uki) * (Uri - Uki) + (Vri - Vki) * (Vri - Vki) + (Wri - Wki) * (Wri - Wki));
  Ri = std::floor(100.0 - 4.6 * dE + 0.5);

  // Both colours against the reference white: the adapted colour already
  // stands in the reference white, so measuring it against the source's own
  // white would count the white difference the adaptation removed (a neutral
  // sample would differ from itself).
  const double Xn = 100.0 * Xr / Yr, Zn = 100.0 * Zr / Yr;
  double Xa, Za, Xb, Zb, L1, a1, b1, L2, a2, b2;
  uvYtoXYZ(uri, vri, Yri, Xa, Za);
  XYZtoLab(Xa, Yri, Za, Xn, 100.0, Zn, L1, a1, b1);
  uvYtoXYZ(uai, vai, Yki, Xb, Zb);
  XYZtoLab(Xb, Yki, Zb, Xn, 100.0, Zn, L2, a2, b2);
  dEab = DeltaE1976(L1, a1, b1, L2, a2, b2);
  return true;
}

}  // namespace ColorModule
