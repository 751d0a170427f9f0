#pragma once
// Dominant (or complementary) wavelength and excitation purity against the
// spectral locus (CIE 15), and correlated colour temperature by Robertson's
// method over the isotemperature table.
#include <cstdint>

namespace ColorModule {

// Which locus xytoDomNmPurity searches: 0 the 1931 pair, 1 the 1964 pair, any
// other value no search. Nothing in the program changes it from 0.
extern std::int64_t CIEObserver;

// Intersection of the line P1-P2 with the line P3-P4: P1 + t (P2 - P1) =
// P3 + s (P4 - P3). False (t = 0, s untouched) for parallel lines or a line
// given by two equal points.
bool Intercept(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& t,
               double& s);
// Dominant wavelength in nm (negative: complementary, 0: none) and excitation
// purity of chromaticity x, y against the white Xn, Yn, Zn. A chromaticity
// within kWhiteTolerance of the white's in x and in y is the white: 0 and 0.
// At 1e-6 the purity is below 3e-6 and the colour lies less than 0.001
// Delta E*ab from the white: the rounding of tables and integrations (a
// light made from the white's own table, resampled, lands some 4e-10 away),
// never a colour a ray through it could name.
inline constexpr double kWhiteTolerance = 1e-6;
void xytoDomNmPurity(double x, double y, double Xn, double Yn, double Zn, double& domnm, double& purity);
// Correlated colour temperature in kelvin (a whole number); false, with cct
// untouched, outside the isotemperature lines of the table.
bool xytoCCT(double x, double y, double& cct);

}  // namespace ColorModule
