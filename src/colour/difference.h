#pragma once
// Colour-difference formulas over CIELAB values. Pure arithmetic; a zero
// weighting factor gives whatever IEEE division gives.

namespace ColorModule {

// CIE 1976 delta E*ab.
double DeltaE1976(double L1, double a1, double b1, double L2, double a2, double b2);
// CIE 1994 delta E*94 (geometric-mean chroma in the weights); h1, h2 are not read.
double DeltaE1994(double L1, double a1, double b1, double C1, double h1, double L2, double a2, double b2, double C2,
                  double h2, double kL, double kC, double kH);
// CMC(l:c); every weight comes from colour 1, h2 is not read.
double DeltaECMC(double L1, double a1, double b1, double C1, double h1, double L2, double a2, double b2, double C2,
                 double h2, double l, double c);
// CIEDE2000.
double DeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2, double kL, double kC, double kH);
// Signed CIELAB hue difference delta H*ab.
double DeltaHab(double a1, double b1, double a2, double b2);
// Hue angle h1 minus hue angle h2 in degrees, the short way round: in
// (-180, 180], half a turn counted as +180; a NaN angle gives NaN.
double DeltaHueAngle(double h1, double h2);
// Distance of two points in a plane.
double DeltaEc(double x1, double y1, double x2, double y2);

}  // namespace ColorModule
