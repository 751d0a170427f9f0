#include "colour/conversions.h"

#include <cmath>

namespace ColorModule {

namespace {

// CIE 15:2004 lightness function f(t), with the exact fractions 216/24389 and
// 841/108 so that both branches meet at t = 216/24389 (f = 6/29).
double LabF(double t) {
  if (t > 216.0 / 24389.0) return std::pow(t, 0.3333333333333333);
  return (841.0 * t) / 108.0 + 16.0 / 116.0;
}

// Hue in degrees from an opponent pair by quadrant, as the arctangent of b/a;
// a pair with both parts below 1e-6 has hue 0. k is the degrees per radian.
double HueDegrees(double a, double b, double k) {
  double h;
  if (std::fabs(a) < 1e-6 && std::fabs(b) < 1e-6)
    h = 0.0;
  else if (a > 0 && b >= 0)
    h = k * std::atan(b / a);
  else if (a < 0 && b >= 0)
    h = 180.0 + k * std::atan(b / a);
  else if (a < 0 && b <= 0)
    h = 180.0 + k * std::atan(b / a);
  else
    h = 360.0 + k * std::atan(b / a);
  if (h >= 360.0) h -= 360.0;
  return h;
}

}  // namespace

// CIE 15:2004, chromaticity coordinates.
void XYZtoxy(double X, double Y, double Z, double& x, double& y) {
  const double S = X + Y + Z;
  if (S > 0) {
    x = X / S;
    y = Y / S;
  } else {
    x = 0.0;
    y = 0.0;
  }
}

// CIE 15:2004, CIE 1976 uniform chromaticity scale diagram.
void xytouv(double x, double y, double& u, double& v) {
  const double D = 12.0 * y + 3.0 - 2.0 * x;
  u = 4.0 * x / D;
  v = 9.0 * y / D;
}

// ISO/CIE 11664-4:2019 (CIE 1976 L*a*b*).
void XYZtoLab(double X, double Y, double Z, double Xn, double Yn, double Zn, double& L, double& a, double& b) {
  const double fy = LabF(Y / Yn);
  L = 116.0 * fy - 16.0;
  const double fx = LabF(X / Xn);
  const double fz = LabF(Z / Zn);
  a = 500.0 * (fx - fy);
  b = 200.0 * (fy - fz);
}

// ISO/CIE 11664-4:2019, chroma C*ab and hue angle hab.
void abtoCh(double a, double b, double& C, double& h) {
  C = std::sqrt(a * a + b * b);
  h = HueDegrees(a, b, 45.0 / std::atan(1.0));
}

// ISO/CIE 11664-5:2016 (CIE 1976 L*u*v*).
void XYZtoLuv(double X, double Y, double Z, double Xn, double Yn, double Zn, double& L, double& u, double& v) {
  L = 116.0 * LabF(Y / Yn) - 16.0;
  XYZtoLuvGivenL(L, X, Y, Z, Xn, Yn, Zn, u, v);
}

void XYZtoLuvGivenL(double L, double X, double Y, double Z, double Xn, double Yn, double Zn, double& u, double& v) {
  if (X + Y + Z > 0) {
    const double D = X + 15.0 * Y + 3.0 * Z;
    const double Dn = Xn + 15.0 * Yn + 3.0 * Zn;
    u = 13.0 * L * (4.0 * X / D - 4.0 * Xn / Dn);
    v = 13.0 * L * (9.0 * Y / D - 9.0 * Yn / Dn);
  } else {
    u = 0.0;
    v = 0.0;
  }
}

// ISO/CIE 11664-5:2016, chroma C*uv, hue angle huv and saturation suv.
void LuvtoChs(double L, double u, double v, double& C, double& h, double& s) {
  C = std::sqrt(u * u + v * v);
  s = L > 0 ? C / L : 0.0;
  h = HueDegrees(u, v, 57.295779513);
}

// ISO/CIE 11664-5:2016, L* with the CIE 1976 UCS u', v' of the colour.
void XYZtoLuvprime(double X, double Y, double Z, double /*Xn*/, double Yn, double /*Zn*/, double& L, double& u,
                   double& v) {
  L = 116.0 * LabF(Y / Yn) - 16.0;
  XYZtouvprime(X, Y, Z, u, v);
}

void XYZtouvprime(double X, double Y, double Z, double& u, double& v) {
  if (X + Y + Z > 0) {
    const double D = X + 15.0 * Y + 3.0 * Z;
    u = 4.0 * X / D;
    v = 9.0 * Y / D;
  } else {
    u = 0.0;
    v = 0.0;
  }
}

}  // namespace ColorModule
