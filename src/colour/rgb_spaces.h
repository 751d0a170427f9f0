#pragma once
// RGB working spaces: the XYZ-to-RGB matrix of a named (or custom) space, and
// the conversion of X, Y, Z to 8-bit display RGB. A matrix is indexed
// (XYZ component, RGB channel) for X, Y, Z on the 0..100 scale.
#include <cstdint>
#include <string>

namespace ColorModule {

// Builds the matrix and exponent (1 / gamma) of the space called name
// (letter case ignored). "Custom" takes the nine numbers; any other unknown
// name gives an all-NaN matrix that converts every colour to black.
void CreateXYZtoRGBMatrix(const std::string& name, double redx, double redy, double greenx, double greeny,
                          double bluex, double bluey, double whitex, double whitey, double gamma, double matrix[3][3],
                          double& exponent);
// The companding curve of the space called name (letter case ignored), as
// XYZtoRGB takes it: 1 the sRGB curve for "sRGB", 2 the L* curve for
// "eciRGB v2", 0 the power law of the space's gamma for every other space.
std::int64_t CompandingOf(const std::string& name);
// X, Y, Z to R, G, B in 0..255. compand: 0 power law, 1 sRGB curve, any other
// value the CIE L* curve. True when the brightest channel was over range and
// all three were scaled down together.
bool XYZtoRGB(double X, double Y, double Z, const double matrix[3][3], double exponent, std::int64_t compand,
              std::int64_t& R, std::int64_t& G, std::int64_t& B);

}  // namespace ColorModule
