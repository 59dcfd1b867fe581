/*
 * Checks that inverting a transform undoes it, works in place, and handles a null or scaleless
 * matrix. The helpers build one known matrix and apply it to points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actions/model/transforms.h"

namespace {

// A rotation about z by 30 degrees, scaled by 2, moved to (10, -4, 3).
void scaledRotation(ProMatrix m) {
  // With the scale, c is about 1.732 and s is 1, so a plain transpose would not be the inverse.
  const double c = std::cos(M_PI / 6) * 2, s = std::sin(M_PI / 6) * 2;
  const double rows[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 2, 0}, {10, -4, 3, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = rows[i][j];
}

// Points are row vectors: the translation is in row 3, not in column 3.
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
  EXPECT_EQ(inverse[0][3], 0.0);
  EXPECT_EQ(inverse[3][3], 1.0);
}

TEST(InvertTransform, MayWriteOverItsInput) {
  ProMatrix m, inverse;
  scaledRotation(m);
  zam::invertTransform(m, inverse);
  // Writing results while still reading the input would spoil later elements.
  zam::invertTransform(m, m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(m[i][j], inverse[i][j]);
}

TEST(InvertTransform, NoScaleLeavesTheOutputAndNoTransformGivesTheIdentity) {
  ProMatrix degenerate = {{1e-10, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}};
  ProMatrix out = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  // A row of length 1e-10 counts as no scale; the sevens show that nothing was written.
  EXPECT_EQ(zam::invertTransform(degenerate, out), 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i][j], 7.0);

  EXPECT_EQ(zam::invertTransform(nullptr, out), 1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i][j], i == j ? 1.0 : 0.0);
}

}  // namespace
