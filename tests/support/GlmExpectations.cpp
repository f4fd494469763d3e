/*
 * Gtest near-equality checks for glm vectors and matrices, with one expectation per component.
 */
#include "GlmExpectations.h"

#include <gtest/gtest.h>

void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float eps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, float eps) {
    // glm indexes matrices column first, so [c][r] is column c, row r; each failing entry also
    // prints both whole matrices.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], eps) << "column " << c << " row " << r << "\n"
                                                           << ::testing::PrintToString(actual) << "\n"
                                                           << ::testing::PrintToString(expected);
}
