// The 3D graph window's camera methods without a GL context: the look-at
// basis of the render's camera, the zero vector, parallel vectors and the
// identity fill.
#include <gtest/gtest.h>

#include "graph/win_graph3d.h"

namespace {

TEST(Graph3DCamera, TheRendersCameraGivesTheIdentity) {
  float m[16];
  for (float& v : m) v = 7.0f;
  WinGraph3D::gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0, m);
  float identity[16];
  WinGraph3D::gluMakeIdentityf(identity);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], identity[k]) << k;
  for (int k = 0; k < 16; ++k) EXPECT_EQ(identity[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;
}

TEST(Graph3DCamera, ABasisFromAnotherEye) {
  // Eye on the x axis looking at the origin, z up: forward (-1, 0, 0),
  // side = forward x up = (0, 1, 0), up = side x forward = (0, 0, 1).
  float m[16];
  WinGraph3D::gluLookAt(5, 0, 0, 0, 0, 0, 0, 0, 2, m);
  const float expected[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(m[k], expected[k]) << k;
}

TEST(Graph3DCamera, NormalizeAndCross) {
  double zero[3] = {0, 0, 0};
  WinGraph3D::Normalize(zero);
  EXPECT_EQ(zero[0], 0.0);
  EXPECT_EQ(zero[1], 0.0);
  EXPECT_EQ(zero[2], 0.0);
  double v[3] = {3, 0, 4};
  WinGraph3D::Normalize(v);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  const double a[3] = {1, 2, 3}, twice[3] = {2, 4, 6}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double r[3] = {9, 9, 9};
  WinGraph3D::Cross(a, twice, r);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(r[1], 0.0);
  EXPECT_EQ(r[2], 0.0);
  WinGraph3D::Cross(x, y, r);
  EXPECT_EQ(r[2], 1.0);
  WinGraph3D::Cross(y, x, r);
  EXPECT_EQ(r[2], -1.0);
}

}  // namespace
