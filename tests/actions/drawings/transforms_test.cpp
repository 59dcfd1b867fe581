/*
 * Checks the matrix, rounding and extent helpers of the drawing actions with plain numbers and no
 * fixture. Points are row vectors multiplied from the left, so the first three rows of a matrix
 * hold the axes and the fourth the translation. One helper builds a matrix with rotation, scale
 * and translation, another maps points through a matrix without using the code under test. The
 * tests then compare the results with the original points or with fixed values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actions/drawings/transforms.h"

#include <vector>

namespace {

// A rotation about z by 30 degrees, scaled by 2, moved to (10, -4, 3).
void scaledRotation(ProMatrix m) {
  // With the scale included c is about 1.732 and s is 1, so the point (1, 0, 0) lands at about
  // (11.732, -3, 3).
  const double c = std::cos(M_PI / 6) * 2, s = std::sin(M_PI / 6) * 2;
  const double rows[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 2, 0}, {10, -4, 3, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = rows[i][j];
}

// The fourth column is not read, and in and out must be different arrays, because out[0] is
// written before in[0] is read for the next component.
void apply(const ProMatrix m, const double in[3], double out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + m[3][j];
}

TEST(InvertTransform, UndoesAScaledRotationWithTranslation) {
  ProMatrix m, inverse;
  scaledRotation(m);
  ASSERT_EQ(zam::invertTransform(m, inverse), 1);
  const double points[][3] = {{0, 0, 0}, {1, 2, 3}, {-50, 400, 7.5}};
  for (const auto& p : points) {
    double there[3], back[3];
    apply(m, p, there);
    apply(inverse, there, back);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(back[j], p[j], 1e-9);
  }
  // The round trip above cannot notice a wrong fourth column, since apply skips it, so two of its
  // entries are checked here.
  EXPECT_EQ(inverse[0][3], 0.0);
  EXPECT_EQ(inverse[3][3], 1.0);
}

TEST(InvertTransform, MayWriteOverItsInput) {
  ProMatrix m, inverse;
  scaledRotation(m);
  // The reference result has to be taken first, because the next call overwrites m.
  zam::invertTransform(m, inverse);
  zam::invertTransform(m, m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(m[i][j], inverse[i][j]);
}

TEST(InvertTransform, NoScaleLeavesTheOutputAndNoTransformGivesTheIdentity) {
  // The x axis has a length of only 1e-10, which counts as no scale. The sevens in out reveal any
  // write made before the refusal.
  ProMatrix degenerate = {{1e-10, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}};
  ProMatrix out = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  EXPECT_EQ(zam::invertTransform(degenerate, out), 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i][j], 7.0);

  EXPECT_EQ(zam::invertTransform(nullptr, out), 1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i][j], i == j ? 1.0 : 0.0);
}

TEST(RoundValue, HalvesRoundUpNegativesTowardsPlusInfinity) {
  struct Case {
    double x;
    int n;
    double rounded;
  };
  // -2.5 goes up to -2 while -2.6 goes to -3. 0.125 is exact in binary, so it is a true half and
  // gives 0.13.
  const Case cases[] = {
      {1.23456789, 6, 1.234568}, {2.5, 0, 3},     {-2.5, 0, -2},      {-2.6, 0, -3},
      {99.9999996, 6, 100},      {0.125, 2, 0.13}, {0, 6, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(zam::roundValue(c.x, c.n), c.rounded) << c.x << " " << c.n;
}

TEST(GetOutlineExtents, SizesWhicheverCornerComesFirstAndTheLowerCorner) {
  struct Case {
    ProPoint3d corners[2];
    std::vector<double> sizes;
    std::vector<double> lower;
  };
  // The sizes are compared exactly, so they must come back rounded: 0.4 - 0.1 is not quite 0.3 in
  // binary, and 1e-7 has to become 0.
  const Case cases[] = {
      {{{0, 0, 0}, {100, 40, 20}}, {100, 40, 20}, {0, 0, 0}},
      {{{10, -5, 3}, {-10, 5, -3}}, {20, 10, 6}, {-10, -5, -3}},
      {{{0.1, 0.2, 0}, {0.4, 0.2, 1e-7}}, {0.3, 0, 0}, {0.1, 0.2, 0}},
  };
  for (const auto& c : cases) {
    double x = 0, y = 0, z = 0, lower[3] = {};
    EXPECT_EQ(zam::getOutlineExtents(c.corners, &x, &y, &z, lower), 0);
    EXPECT_EQ((std::vector<double>{x, y, z}), c.sizes);
    EXPECT_EQ(std::vector<double>(lower, lower + 3), c.lower);
    EXPECT_EQ(zam::getOutlineExtents(c.corners, &x, &y, &z, nullptr), 0);
  }
}

TEST(TransformFromAxes, WritesTheGivenRowsAndKeepsTheOthers) {
  const ProVector x = {0, 1, 0}, y = {-1, 0, 0}, z = {0, 0, 1};
  const ProPoint3d origin = {10, 20, 30};
  ProMatrix m = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  EXPECT_EQ(zam::transformFromAxes(x, y, z, origin, m), 0);
  const double expected[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], expected[i][j]) << i << j;
  // The frame's own origin, seen through its inverse, is the origin of the frame.
  ProMatrix inverse;
  ASSERT_EQ(zam::invertTransform(m, inverse), 1);
  double local[3];
  apply(inverse, origin, local);
  for (double v : local) EXPECT_NEAR(v, 0, 1e-12);
  // Less the origin this is (0, 1, 0), which is the frame's x axis, so its local x is 1.
  const double onX[3] = {10, 21, 30};  // one along the frame's x axis
  apply(inverse, onX, local);
  EXPECT_NEAR(local[0], 1, 1e-12);

  // A null axis keeps the first three entries of its row, but the fourth column is written all the
  // same: partly[0][0] stays 7 while partly[0][3] becomes 0.
  ProMatrix partly = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  zam::transformFromAxes(nullptr, y, nullptr, origin, partly);
  EXPECT_EQ(partly[0][0], 7);
  EXPECT_EQ(partly[0][3], 0);
  EXPECT_EQ(partly[1][0], -1);
  EXPECT_EQ(partly[2][2], 7);
  EXPECT_EQ(partly[3][3], 1);
}

TEST(CopyTransform, CopiesOrWritesTheIdentity) {
  ProMatrix m, out;
  scaledRotation(m);
  zam::copyTransform(m, out);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i][j], m[i][j]);
  zam::copyTransform(nullptr, out);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i][j], i == j ? 1.0 : 0.0);
}

}  // namespace
