#pragma once
// What one frame draws, built on the CPU from the scene and handed to a back end. The vectors
// keep their capacity from frame to frame, so a steady scene allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "platform/render/mat4.h"

namespace platform {

// One primitive shape drawn with a lit material (per-instance data of the lit shader).
struct LitInstance {
  float model[16];
  float color[4];
  float emission[3];
  float capsuleExtension;  // capsule: how far each half moves out along y, in unit-mesh units
};

// A run of instances of one shape and one material, drawn with one call.
struct LitBatch {
  int shape = 0;
  const engine::Material* material = nullptr;  // identity only; the colour is in the instances
  int first = 0;
  int count = 0;
  bool translucent = false;
  float depth = 0;  // farthest instance's view depth, for back-to-front order
};

// A run-time mesh (view fans) drawn at its object's pose.
struct MeshDraw {
  std::shared_ptr<engine::Mesh> mesh;
  LitInstance look;
  bool translucent = false;
  float depth = 0;
};

// Lines, particles, blob shadows, bubbles and the screen widgets: camera-facing or screen quads
// of one vertex format, drawn by one shader.
enum class QuadMode : std::uint8_t { Flat = 0, SoftDisc = 1, Sprite = 2, Text = 3 };

struct QuadVertex {
  float pos[3];
  float uv[2];
  std::uint8_t color[4];
  float mode;  // QuadMode
  float edge;  // text: the distance value of the drawn edge (0.5 the glyph, lower an outline)
};

struct Camera3D {
  bool valid = false;
  Mat4 view, projection, viewProjection;
  engine::Vector3 position;
  engine::Vector3 right{1, 0, 0}, up{0, 1, 0};  // for camera-facing quads
  engine::Vector3 forward{0, 0, 1};
  float background[4] = {0, 0, 0, 1};
};

struct DrawLists {
  Camera3D camera;
  std::vector<LitInstance> instances;  // every batch's instances, batch after batch
  std::vector<LitBatch> opaque;        // sorted by shape then material
  std::vector<LitBatch> translucent;   // back to front
  std::vector<MeshDraw> meshes;        // opaque first, then translucent back to front
  std::vector<QuadVertex> world;       // shadows, lines, particles, bubbles, in drawing order
  std::vector<QuadVertex> screen;      // canvases in drawing order, pixel coordinates
  int screenWidth = 0, screenHeight = 0;

  void Clear() {
    camera = {};
    instances.clear();
    opaque.clear();
    translucent.clear();
    meshes.clear();
    world.clear();
    screen.clear();
  }
};

}  // namespace platform
