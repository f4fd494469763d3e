#pragma once
// Component-wise gtest expectations for glm vectors and matrices: each
// component that is off by more than the tolerance is a failure of its own,
// reported with the component it belongs to.

#include <glm/glm.hpp>

#include "GlmPrinters.h"

// The default tolerance: float round-off of a few chained operations on
// values of order one.
constexpr float GLM_EXPECT_TOLERANCE = 1e-5f;

void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float eps = GLM_EXPECT_TOLERANCE);

// Failures name the column and row and print both matrices.
void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, float eps = GLM_EXPECT_TOLERANCE);
