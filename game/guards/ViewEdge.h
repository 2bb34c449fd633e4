#pragma once
// The edge refinement that the view fans share: between two neighbouring rays that ended on
// different surfaces, halve the angle `iterations` times and keep the last point found on
// each side. Each fan keeps its own cast and its own test of "same side as the lower ray".
#include "engine/core/core.h"

struct ViewEdge {
  engine::Vector3 pointA;  // world position on the lower-angle side; zero when none was found
  engine::Vector3 pointB;  // world position on the upper-angle side; zero when none was found

  // `cast(angle)` returns a cast with a `point`; `sameSide(cast)` tells whether it lies on the
  // lower ray's side.
  template <class Cast, class SameSide>
  static ViewEdge Bisect(float lowerAngle, float upperAngle, int iterations, Cast&& cast, SameSide&& sameSide) {
    ViewEdge edge{engine::Vector3::zero(), engine::Vector3::zero()};
    for (int i = 0; i < iterations; ++i) {
      const float angle = (lowerAngle + upperAngle) / 2.0f;
      const auto c = cast(angle);
      if (sameSide(c)) {
        lowerAngle = angle;
        edge.pointA = c.point;
      } else {
        upperAngle = angle;
        edge.pointB = c.point;
      }
    }
    return edge;
  }
};
