#include "colour/rgb_spaces.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstddef>

#include "colour/rgb_space_table.h"

namespace ColorModule {

namespace {

bool EqualNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Rounds a channel value to a byte. NaN and anything not above zero give 0,
// so no out-of-range value ever reaches the integer conversion.
std::int64_t ToByte(double c) {
  const double r = std::round(c);
  if (!(r > 0.0)) return 0;
  if (r >= 255.0) return 255;
  return static_cast<std::int64_t>(r);
}

}  // namespace

std::int64_t CompandingOf(const std::string& name) {
  if (EqualNoCase(name, "sRGB")) return 1;
  if (EqualNoCase(name, "eciRGB v2")) return 2;
  return 0;
}

// RGB-to-XYZ from primaries and white (SMPTE RP 177-1993), inverted.
void CreateXYZtoRGBMatrix(const std::string& name, double redx, double redy, double greenx, double greeny,
                          double bluex, double bluey, double whitex, double whitey, double gamma, double matrix[3][3],
                          double& exponent) {
  double xr = 0, yr = 0, xg = 0, yg = 0, xb = 0, yb = 0, xw = 0, yw = 0, g = 0;
  bool found = false;
  for (const RGBSpaceRow& row : kRGBSpaceTable) {
    if (EqualNoCase(name, row.name)) {
      xr = row.redx, yr = row.redy, xg = row.greenx, yg = row.greeny, xb = row.bluex, yb = row.bluey;
      xw = row.whitex, yw = row.whitey, g = row.gamma;
      found = true;
      break;
    }
  }
  if (!found && EqualNoCase(name, "Custom")) {
    xr = redx, yr = redy, xg = greenx, yg = greeny, xb = bluex, yb = bluey, xw = whitex, yw = whitey, g = gamma;
  }

  exponent = 1.0 / g;

  const double zr = 1.0 - xr - yr, zg = 1.0 - xg - yg, zb = 1.0 - xb - yb;
  // P: columns are the primaries' (x, y, z).
  const double P[3][3] = {{xr, xg, xb}, {yr, yg, yb}, {zr, zg, zb}};
  const double det = xr * (yg * zb - yb * zg) + xg * (yb * zr - yr * zb) + xb * (yr * zg - yg * zr);
  double Pinv[3][3];
  Pinv[0][0] = (P[1][1] * P[2][2] - P[1][2] * P[2][1]) / det;
  Pinv[0][1] = (P[0][2] * P[2][1] - P[0][1] * P[2][2]) / det;
  Pinv[0][2] = (P[0][1] * P[1][2] - P[0][2] * P[1][1]) / det;
  Pinv[1][0] = (P[1][2] * P[2][0] - P[1][0] * P[2][2]) / det;
  Pinv[1][1] = (P[0][0] * P[2][2] - P[0][2] * P[2][0]) / det;
  Pinv[1][2] = (P[0][2] * P[1][0] - P[0][0] * P[1][2]) / det;
  Pinv[2][0] = (P[1][0] * P[2][1] - P[1][1] * P[2][0]) / det;
  Pinv[2][1] = (P[0][1] * P[2][0] - P[0][0] * P[2][1]) / det;
  Pinv[2][2] = (P[0][0] * P[1][1] - P[0][1] * P[1][0]) / det;

  const double Xw = 100.0 * xw / yw, Yw = 100.0, Zw = 100.0 / yw - 100.0 - Xw;
  double S[3];
  for (int j = 0; j < 3; ++j) S[j] = Pinv[j][0] * Xw + Pinv[j][1] * Yw + Pinv[j][2] * Zw;

  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) matrix[i][j] = Pinv[j][i] / S[j];
}

bool XYZtoRGB(double X, double Y, double Z, const double matrix[3][3], double exponent, std::int64_t compand,
              std::int64_t& R, std::int64_t& G, std::int64_t& B) {
  double c[3];
  for (int j = 0; j < 3; ++j) {
    const double v = matrix[0][j] * X + matrix[1][j] * Y + matrix[2][j] * Z;
    if (!(v > 0.0)) {
      c[j] = 0.0;
    } else if (compand == 0) {
      c[j] = 255.0 * std::pow(v, exponent);
    } else if (compand == 1) {
      // IEC 61966-2-1:1999 sRGB transfer curve.
      c[j] = v <= 0.0031308 ? 3294.6 * v : 255.0 * (1.055 * std::pow(v, exponent) - 0.055);
    } else {
      // CIE L* curve scaled to 0..1 (ISO 22028-4, eciRGB v2).
      c[j] = v <= 216.0 / 24389.0 ? (v * 24389.0 / 2700.0) * 255.0 : 255.0 * (1.16 * std::pow(v, exponent) - 0.16);
    }
  }
  const double peak = std::max({0.0, c[0], c[1], c[2]});
  const bool scaled = peak > 255.4999999999;
  std::int64_t out[3];
  for (int j = 0; j < 3; ++j) out[j] = ToByte(scaled ? c[j] / peak * 255.0 : c[j]);
  R = out[0];
  G = out[1];
  B = out[2];
  return scaled;
}

}  // namespace ColorModule
