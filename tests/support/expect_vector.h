#pragma once
// Component-wise closeness checks for vectors, with an optional note for the failure message.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/vector.h"

namespace test_support {

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float eps = 1e-4f,
                       const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what,
                       float eps = 1e-4f) {
  ExpectNear(actual, expected, eps, what);
}

}  // namespace test_support
