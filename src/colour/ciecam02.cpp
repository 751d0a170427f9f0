#include "colour/ciecam02.h"

#include <cmath>
#include <cstring>

namespace ColorModule {

namespace {

using Mat3 = double[3][3];

// CIE 159:2004, CAT02 matrix.
constexpr Mat3 kMCAT02 = {{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};
// CIE 159:2004, inverse CAT02 matrix as printed (six decimals).
constexpr Mat3 kMCAT02inv = {
    {1.096124, -0.278869, 0.182745}, {0.454369, 0.473533, 0.072098}, {-0.009628, -0.005698, 1.015326}};
// CIE 159:2004, Hunt-Pointer-Estevez matrix as printed (five decimals).
constexpr Mat3 kMHPE = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0.0, 0.0, 1.0}};
// Li, Luo, Rigg and Hunt, Color Res. Appl. 27 (2002) 49-58, CMCCAT2000 matrix.
constexpr Mat3 kMCAT2000 = {{0.7982, 0.3389, -0.1371}, {-0.5918, 1.5512, 0.0406}, {0.0008, 0.0239, 0.9753}};
// Same paper, inverse CMCCAT2000 matrix as published (six decimals).
constexpr Mat3 kMCAT2000inv = {
    {1.076450, -0.237662, 0.161212}, {0.410964, 0.554342, 0.034694}, {-0.010954, -0.013389, 1.024343}};

void Apply(const Mat3& M, double x, double y, double z, double& r, double& g, double& b) {
  r = M[0][0] * x + M[0][1] * y + M[0][2] * z;
  g = M[1][0] * x + M[1][1] * y + M[1][2] * z;
  b = M[2][0] * x + M[2][1] * y + M[2][2] * z;
}

// CIE 159:2004 post-adaptation compression. A negative response (colours far
// outside real surfaces) is compressed as the mirror image of its magnitude,
// as CIE 159 prescribes, so every channel stays real.
double Compress(double FL, double v) {
  const double x = std::pow(FL * std::fabs(v) / 100.0, 0.42);
  const double r = 400.0 * x / (27.13 + x);
  return (v < 0 ? -r : r) + 0.1;
}

// What the model takes from the white and the adapting luminance alone:
// the same for every colour seen under them.
struct WhiteTerms {
  double Rw, Gw, Bw;  // the white's CAT02 responses
  double FL, n, Nbb, Ncb, z;
  double Aw;
  double chromaFactor;  // (1.64 - 0.29^n)^0.73
};

WhiteTerms TermsOfWhite(double Xw, double Yw, double Zw, double La) {
  WhiteTerms w;
  Apply(kMCAT02, Xw, Yw, Zw, w.Rw, w.Gw, w.Bw);
  const double Rwc = (100.0 / w.Rw) * w.Rw, Gwc = (100.0 / w.Gw) * w.Gw, Bwc = (100.0 / w.Bw) * w.Bw;

  const double k = 1.0 / (5.0 * La + 1.0);
  const double k4 = k * k * k * k;
  w.FL = 0.2 * k4 * (5.0 * La) + 0.1 * (1.0 - k4) * (1.0 - k4) * std::pow(5.0 * La, 1.0 / 3.0);

  w.n = 20.0 / Yw;
  w.Nbb = 0.725 * std::pow(1.0 / w.n, 0.2);
  w.Ncb = w.Nbb;
  w.z = 1.48 + std::sqrt(w.n);

  double Xa, Ya, Za, Rpw, Gpw, Bpw;
  Apply(kMCAT02inv, Rwc, Gwc, Bwc, Xa, Ya, Za);
  Apply(kMHPE, Xa, Ya, Za, Rpw, Gpw, Bpw);
  const double Rpwa = Compress(w.FL, Rpw), Gpwa = Compress(w.FL, Gpw), Bpwa = Compress(w.FL, Bpw);
  w.Aw = (2.0 * Rpwa + Gpwa + Bpwa / 20.0 - 0.305) * w.Nbb;
  w.chromaFactor = std::pow(1.64 - std::pow(0.29, w.n), 0.73);
  return w;
}

// A collection computes thousands of colours under one white: the terms of
// the last white and luminance this thread saw are kept, found by their bits.
const WhiteTerms& KeptTermsOfWhite(double Xw, double Yw, double Zw, double La) {
  struct Kept {
    bool valid = false;
    double key[4] = {};
    WhiteTerms terms{};
  };
  thread_local Kept kept;
  const double key[4] = {Xw, Yw, Zw, La};
  if (!kept.valid || std::memcmp(kept.key, key, sizeof key) != 0) {
    kept.valid = false;
    kept.terms = TermsOfWhite(Xw, Yw, Zw, La);
    std::memcpy(kept.key, key, sizeof key);
    kept.valid = true;
  }
  return kept.terms;
}

}  // namespace

// CIE 159:2004 (CIECAM02) forward model, complete adaptation (D = 1), Yb = 20.
void XYZtoCIECAM02(double X, double Y, double Z, double Xw, double Yw, double Zw, double La, double c, double Nc,
                   double /*F*/, double& J, double& C, double& h, double& ac, double& bc) {
  const WhiteTerms& w = KeptTermsOfWhite(Xw, Yw, Zw, La);
  const double FL = w.FL, Nbb = w.Nbb, Ncb = w.Ncb, z = w.z;
  double R, G, B;
  Apply(kMCAT02, X, Y, Z, R, G, B);

  const double Rc = (100.0 / w.Rw) * R, Gc = (100.0 / w.Gw) * G, Bc = (100.0 / w.Bw) * B;

  double Xa, Ya, Za, Rp, Gp, Bp;
  Apply(kMCAT02inv, Rc, Gc, Bc, Xa, Ya, Za);
  Apply(kMHPE, Xa, Ya, Za, Rp, Gp, Bp);

  const double Rpa = Compress(FL, Rp), Gpa = Compress(FL, Gp), Bpa = Compress(FL, Bp);

  const double a = Rpa - 12.0 * Gpa / 11.0 + Bpa / 11.0;
  const double b = (Rpa + Gpa - 2.0 * Bpa) / 9.0;

  const double pi = 4.0 * std::atan(1.0);
  const double hr = std::atan2(b, a);
  double hdeg = hr * 180.0 / pi;
  if (hdeg < 20.14) hdeg += 360.0;
  const double et = 0.25 * (std::cos(hdeg * pi / 180.0 + 2.0) + 3.8);

  const double A = (2.0 * Rpa + Gpa + Bpa / 20.0 - 0.305) * Nbb;

  const double Jv = 100.0 * std::pow(A / w.Aw, c * z);
  const double t = (50000.0 / 13.0 * Nc * Ncb * et * std::sqrt(a * a + b * b)) / (Rpa + Gpa + 1.05 * Bpa);
  const double Cv = std::pow(t, 0.9) * std::sqrt(Jv / 100.0) * w.chromaFactor;

  if (hdeg >= 360.0) hdeg -= 360.0;
  J = Jv;
  C = Cv;
  h = hdeg;
  ac = Cv * std::cos(hr);
  bc = Cv * std::sin(hr);
}

// Li, Luo, Rigg and Hunt, Color Res. Appl. 27 (2002) 49-58 (CMCCAT2000, forward).
void CATCMC2000(double X, double Y, double Z, double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr,
                double F, double LA1, double LA2, double& Xc, double& Yc, double& Zc) {
  double R, G, B, Rw, Gw, Bw, Rwr, Gwr, Bwr;
  Apply(kMCAT2000, X, Y, Z, R, G, B);
  Apply(kMCAT2000, Xw, Yw, Zw, Rw, Gw, Bw);
  Apply(kMCAT2000, Xwr, Ywr, Zwr, Rwr, Gwr, Bwr);

  const double D = F * (0.08 * (std::log(0.5 * (LA1 + LA2)) / std::log(10.0)) + 0.76 - 0.45 * (LA1 - LA2) / (LA1 + LA2));
  const double alpha = D * Yw / Ywr;

  const double Rc = R * (alpha * Rwr / Rw + 1.0 - D);
  const double Gc = G * (alpha * Gwr / Gw + 1.0 - D);
  const double Bc = B * (alpha * Bwr / Bw + 1.0 - D);

  double x, y, z;
  Apply(kMCAT2000inv, Rc, Gc, Bc, x, y, z);
  Xc = x;
  Yc = y;
  Zc = z;
}

}  // namespace ColorModule
