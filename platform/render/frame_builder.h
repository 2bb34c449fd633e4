#pragma once
// Reads the scene once per frame and fills the draw lists: the main camera, every primitive and
// run-time mesh with its material, bodies posed from their animators, blob shadows under them,
// line renderers, particle billboards, world-space images (bubbles) and the screen canvases.
// Reads only: nothing in the scene changes, so a headless run with or without it is the same.
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "platform/render/draw_lists.h"
#include "platform/render/font_atlas.h"
#include "platform/render/sprite_atlas.h"

namespace engine {
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace platform {

// A line the developer overlay asks for (routes, patrol points), drawn over the scene.
struct DebugLine {
  engine::Vector3 a, b;
  engine::Color color;
};

struct BuildOptions {
  bool drawColliders = false;     // developer overlay toggles
  bool drawTriggers = false;
  bool fadeOccluders = true;      // shapes between the camera and its view point drawn faint
  std::vector<DebugLine> debugLines;  // filled by the overlay each frame; drawn while not empty
};

class FrameBuilder {
 public:
  FrameBuilder(const SpriteAtlas& sprites, const FontAtlasData& font) : sprites_(sprites), font_(font) {}

  // `width` × `height` is the target in pixels (its aspect shapes the 3D view); the widgets are
  // laid out for the engine's screen size (UI::screenSize).
  void Build(engine::Scene& scene, int width, int height, DrawLists& out);
  BuildOptions options;

 private:
  struct Pose {
    bool posed = false;
    Mat4 bodyWorld;     // the animator's object, posed
    Mat4 partPose;      // the current part's swing, in body space
    Mat4 relative;      // from the body to the current object, unposed
    int depth = 0;      // levels below the animator's object
    int motion = 0;
    float seconds = 0;
  };
  struct Bucket {
    int shape;
    const engine::Material* material;
    bool translucent;
    float depth;
    std::vector<LitInstance> items;
  };

  void Walk(engine::Transform& t, bool underCanvas, const Pose& parentPose, DrawLists& out);
  void AddPrimitive(const engine::GameObject& go, const Mat4& world);
  void AddMesh(const engine::GameObject& go, const Mat4& world, DrawLists& out);
  void AddShadow(const Mat4& bodyWorld, DrawLists& out);
  void AddLine(const engine::GameObject& go, DrawLists& out);
  void AddParticles(const engine::GameObject& go, DrawLists& out);
  void AddBillboard(const engine::GameObject& go, const engine::Image& image, DrawLists& out);
  void AddCollider(const engine::GameObject& go, DrawLists& out);
  void AddStrip(engine::Vector3 a, engine::Vector3 b, float halfWidth, const engine::Color& c, DrawLists& out);
  void FlushBuckets(DrawLists& out);
  void BuildCanvases(DrawLists& out);
  void DrawWidget(engine::Transform& t, DrawLists& out);
  void DrawImage(const engine::Image& image, const engine::Rect& r, const engine::Color& tint, engine::Vector2 offset,
                 float scale, DrawLists& out);
  void DrawText(const engine::Text& text, const engine::Rect& r, float scale, DrawLists& out);
  float ViewDepth(engine::Vector3 p) const;

  const SpriteAtlas& sprites_;
  const FontAtlasData& font_;
  std::vector<Bucket> buckets_;  // kept across frames; emptied, not freed
  std::vector<const engine::Canvas*> canvasOrder_;
  std::vector<std::pair<float, std::size_t>> sortScratch_;
  std::vector<LitBatch> batchScratch_;
  std::vector<MeshDraw> meshScratch_;
  Camera3D camera_;
};

}  // namespace platform
