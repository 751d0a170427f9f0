#pragma once
// CIE colour-space conversions of tristimulus values (CIE 15 / ISO/CIE 11664-4
// and -5). Pure arithmetic with results through references; degenerate input
// gets the fixed results documented with each function, and unguarded
// divisors give whatever IEEE division gives.

namespace ColorModule {

// Chromaticity; x = y = 0 when X + Y + Z is not positive.
void XYZtoxy(double X, double Y, double Z, double& x, double& y);
// CIE 1976 UCS u', v' from x, y (no guard on the divisor).
void xytouv(double x, double y, double& u, double& v);
// CIE 1976 L*a*b*.
void XYZtoLab(double X, double Y, double Z, double Xn, double Yn, double Zn, double& L, double& a, double& b);
// Polar form of any opponent pair: chroma and hue in degrees [0, 360).
void abtoCh(double a, double b, double& C, double& h);
// CIE 1976 L*u*v*.
void XYZtoLuv(double X, double Y, double Z, double Xn, double Yn, double Zn, double& L, double& u, double& v);
// u*, v* of the same, for a colour whose L* (as XYZtoLuv and XYZtoLab give
// it) is known.
void XYZtoLuvGivenL(double L, double X, double Y, double Z, double Xn, double Yn, double Zn, double& u, double& v);
// CIELUV chroma, hue (degrees) and saturation from L*, u*, v*.
void LuvtoChs(double L, double u, double v, double& C, double& h, double& s);
// L* and CIE 1976 u', v' of the colour; only Yn of the white is read.
void XYZtoLuvprime(double X, double Y, double Z, double Xn, double Yn, double Zn, double& L, double& u, double& v);
// The u', v' of the same alone.
void XYZtouvprime(double X, double Y, double Z, double& u, double& v);

}  // namespace ColorModule
