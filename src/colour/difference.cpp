#include "colour/difference.h"

#include <cmath>
#include <limits>

#include "colour/conversions.h"

namespace ColorModule {

// CIE 15:2004, CIE 1976 colour difference.
double DeltaE1976(double L1, double a1, double b1, double L2, double a2, double b2) {
  const double dL = L1 - L2, da = a1 - a2, db = b1 - b2;
  return std::sqrt(dL * dL + da * da + db * db);
}

// CIE 15:2004, hue difference delta H*ab = sign * sqrt(2 (C1 C2 - a1 a2 - b1 b2)).
double DeltaHab(double a1, double b1, double a2, double b2) {
  const double P = std::sqrt((a1 * a1 + b1 * b1) * (a2 * a2 + b2 * b2));
  const double r = 2.0 * (P - a1 * a2 - b1 * b2);
  // Equal hues leave r at zero or a rounding residue that may be negative.
  if (r <= 1e-9) return 0.0;
  return a1 * b2 > a2 * b1 ? std::sqrt(r) : -std::sqrt(r);
}

// Two hue angles a little either side of 0 degrees are close, not a turn apart.
double DeltaHueAngle(double h1, double h2) {
  // remainder() is exact and lands in [-180, 180]; -180 is taken as +180.
  const double d = std::remainder(h1 - h2, 360.0);
  return d <= -180.0 ? d + 360.0 : d;
}

// CIE 116-1995 (CIE 1994), with the geometric mean of the two chromas in SC and SH.
double DeltaE1994(double L1, double a1, double b1, double C1, double /*h1*/, double L2, double a2, double b2,
                  double C2, double /*h2*/, double kL, double kC, double kH) {
  const double dL = L1 - L2;
  const double dC = C1 - C2;
  const double dH = DeltaHab(a1, b1, a2, b2);
  const double Cg = std::sqrt(C1 * C2);
  const double SC = 1.0 + 0.045 * Cg;
  const double SH = 1.0 + 0.015 * Cg;
  const double x = dL / kL, y = dC / (kC * SC), z = dH / (kH * SH);
  return std::sqrt(x * x + y * y + z * z);
}

// Clarke, McDonald and Rigg (1984), CMC(l:c); weights from the first (reference) colour.
double DeltaECMC(double L1, double a1, double b1, double C1, double h1, double L2, double a2, double b2, double C2,
                 double /*h2*/, double l, double c) {
  const double dL = L1 - L2;
  const double dC = C1 - C2;
  const double dH = DeltaHab(a1, b1, a2, b2);
  const double SL = L1 < 16.0 ? 0.511 : 0.040975 * L1 / (1.0 + 0.01765 * L1);
  const double SC = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;
  const double C14 = C1 * C1 * C1 * C1;
  const double F = std::sqrt(C14 / (C14 + 1900.0));
  const double T = (164.0 <= h1 && h1 <= 345.0) ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168.0) / 57.2957795))
                                                 : 0.36 + std::fabs(0.4 * std::cos((h1 + 35.0) / 57.2957795));
  const double SH = SC * (F * T + 1.0 - F);
  const double x = dL / (l * SL), y = dC / (c * SC), z = dH / SH;
  return std::sqrt(x * x + y * y + z * z);
}

namespace {

// x to the seventh by multiplication: the same value as pow(x, 7) to the last
// bits or two, at a fraction of the cost in the inner loop of a collection.
inline double Pow7(double x) {
  const double x2 = x * x, x3 = x2 * x;
  return x3 * x3 * x;
}

// Sine and cosine of an angle in degrees. The angle is brought to within 45
// degrees of a multiple of 90 (exactly, in degrees) and the Taylor series,
// summed to below one unit in the last place, does the rest: as accurate as
// the library's sin and cos, and several times quicker here, where CIEDE2000
// needs four of them per pair.
inline void SinCosDeg(double deg, double& s, double& c) {
  const double t = deg / 90.0;
  if (!(std::fabs(t) < 1e15)) {  // NaN or infinite input: no quadrant to pick
    s = c = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  const long long qi = static_cast<long long>(t + (t >= 0 ? 0.5 : -0.5));  // nearest multiple of 90
  const double q = static_cast<double>(qi);
  const double r = (deg - 90.0 * q) * 0.017453292519943295;  // pi / 180
  const double r2 = r * r;
  const double sr = r * (1.0 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
                    r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000 +
                    r2 * (1.0 / 355687428096000)))))))));
  const double cr = 1.0 + r2 * (-1.0 / 2 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 +
                    r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 +
                    r2 * (1.0 / 20922789888000))))))));
  switch (qi & 3) {
    case 0: s = sr, c = cr; break;
    case 1: s = cr, c = -sr; break;
    case 2: s = -sr, c = -cr; break;
    default: s = -cr, c = sr; break;
  }
}

}  // namespace

// CIE 142-2001 (CIEDE2000); Sharma, Wu and Dalal, Color Res. Appl. 30 (2005) 21-30.
double DeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2, double kL, double kC, double kH) {
  const double pow25_7 = 6103515625.0;     // 25^7

  const double C1 = std::sqrt(a1 * a1 + b1 * b1);
  const double C2 = std::sqrt(a2 * a2 + b2 * b2);
  const double Cbar = (C1 + C2) / 2.0;
  const double Cbar7 = Pow7(Cbar);
  const double G = 0.5 * (1.0 - std::sqrt(Cbar7 / (Cbar7 + pow25_7)));

  const double a1p = (1.0 + G) * a1;
  const double a2p = (1.0 + G) * a2;
  double C1p, C2p, h1p, h2p;
  abtoCh(a1p, b1, C1p, h1p);
  abtoCh(a2p, b2, C2p, h2p);

  const double dLp = L2 - L1;
  const double dCp = C2p - C1p;
  double dhp = 0.0;
  if (C1p != 0.0 && C2p != 0.0) {
    const double d = h2p - h1p;
    if (std::fabs(d) <= 180.000001)
      dhp = d;
    else if (d > 180.0)
      dhp = d - 360.0;
    else
      dhp = d + 360.0;
  }
  double sinHalf, cosHalf;
  SinCosDeg(dhp / 2.0, sinHalf, cosHalf);
  const double dHp = 2.0 * std::sqrt(C1p * C2p) * sinHalf;

  const double Lbarp = (L1 + L2) / 2.0;
  const double Cbarp = (C1p + C2p) / 2.0;
  double hbarp;
  if (C1p == 0.0 || C2p == 0.0)
    hbarp = h1p + h2p;
  else if (std::fabs(h1p - h2p) <= 180.000001)
    hbarp = (h1p + h2p) / 2.0;
  else if (h1p + h2p < 360.0)
    hbarp = (h1p + h2p + 360.0) / 2.0;
  else
    hbarp = (h1p + h2p - 360.0) / 2.0;

  // T = 1 - 0.17 cos(h - 30) + 0.24 cos(2h) + 0.32 cos(3h + 6) - 0.20 cos(4h - 63),
  // the multiple angles formed from one cos/sin pair by the addition theorems.
  double s1, c1;
  SinCosDeg(hbarp, s1, c1);
  const double c2 = c1 * c1 - s1 * s1, s2 = 2.0 * s1 * c1;
  const double c3 = c2 * c1 - s2 * s1, s3 = s2 * c1 + c2 * s1;
  const double c4 = c2 * c2 - s2 * s2, s4 = 2.0 * s2 * c2;
  const double cos30 = 0.86602540378443865, sin30 = 0.5;
  const double cos6 = 0.99452189536827334, sin6 = 0.10452846326765347;
  const double cos63 = 0.45399049973954679, sin63 = 0.89100652418836787;
  const double T = 1.0 - 0.17 * (c1 * cos30 + s1 * sin30) + 0.24 * c2 + 0.32 * (c3 * cos6 - s3 * sin6) -
                   0.20 * (c4 * cos63 + s4 * sin63);
  const double dtheta = 30.0 * std::exp(-(hbarp - 275.0) * (hbarp - 275.0) / 625.0);
  const double Cbarp7 = Pow7(Cbarp);
  const double RC = 2.0 * std::sqrt(Cbarp7 / (Cbarp7 + pow25_7));
  const double L50 = (Lbarp - 50.0) * (Lbarp - 50.0);
  const double SL = 1.0 + 0.015 * L50 / std::sqrt(20.0 + L50);
  const double SC = 1.0 + 0.045 * Cbarp;
  const double SH = 1.0 + 0.015 * Cbarp * T;
  double sin2dtheta, cos2dtheta;
  SinCosDeg(2.0 * dtheta, sin2dtheta, cos2dtheta);
  const double RT = -sin2dtheta * RC;

  const double x = dLp / (kL * SL), y = dCp / (kC * SC), z = dHp / (kH * SH);
  return std::sqrt(x * x + y * y + z * z + RT * y * z);
}

// Euclidean distance in a plane.
double DeltaEc(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace ColorModule
