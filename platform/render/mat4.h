/*
 * Builds the transforms that take points from model space through world and view space to GL clip
 * space, and composes them. Points are column vectors, so a product applies its right factor
 * first: projection * view * model takes a model point all the way. The factories start from the
 * identity a new Mat4 holds and write only the entries that differ, so they depend on those
 * default values.
 */
#pragma once
// Column-major 4 × 4 matrices for the renderer, in the engine's left-handed, y-up convention.
#include <cmath>

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace platform {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  engine::Vector3 MultiplyPoint(engine::Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // The divide matters after a Perspective matrix; affine matrices give w = 1 and skip it. For w
    // = 0, a point in the eye's own plane, the undivided values come back instead of infinities.
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
  }

  static Mat4 Translate(engine::Vector3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static Mat4 Scale(engine::Vector3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  static Mat4 Rotate(const engine::Quaternion& q) {
    Mat4 r;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - z * w);
    r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w);
    r.at(2, 1) = 2 * (y * z + x * w);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
  }
  static Mat4 TRS(engine::Vector3 t, const engine::Quaternion& q, engine::Vector3 s) {
    Mat4 r = Rotate(q);
    // Scaling the rotation's columns gives Translate * Rotate * Scale without two full products;
    // the scale acts first, along the model's own axes.
    for (int row = 0; row < 3; ++row) {
      r.at(row, 0) *= s.x;
      r.at(row, 1) *= s.y;
      r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  // The view of a camera at `eye` with rotation `q` (no scale): the inverse of its pose.
  static Mat4 View(engine::Vector3 eye, const engine::Quaternion& q) {
    Mat4 r = Rotate(engine::Quaternion::Inverse(q));
    // r has no translation yet, so this only rotates the eye; storing the negated result makes the
    // finished matrix map the eye to the origin.
    engine::Vector3 t = r.MultiplyPoint(eye);
    r.at(0, 3) = -t.x;
    r.at(1, 3) = -t.y;
    r.at(2, 3) = -t.z;
    return r;
  }
  // Left-handed perspective (+z into the screen) onto GL's clip space; fov vertical, degrees.
  static Mat4 Perspective(float fovDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    const float f = 1.0f / std::tan(fovDeg * 0.5f * 3.14159265f / 180.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With nearZ 1 and farZ 3 the depth row is 2z - 3, and w is z: z = 1 gives -1 / 1 = -1, z = 3
    // gives 3 / 3 = 1. The two planes must differ.
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
  }
  static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = 2.0f / (farZ - nearZ);
    // With left 0 and right 800, x is scaled by 0.0025 and shifted by -1, so 0 lands on -1 and 800
    // on 1.
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
  }
};

}  // namespace platform
