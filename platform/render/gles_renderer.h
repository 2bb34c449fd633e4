#pragma once
// The OpenGL ES 3.0 back end of the renderer. Needs a current ES 3 context (a window's or an
// offscreen one) for its whole life and draws into whatever framebuffer is bound. Owns only its
// GL objects; each frame it reads the scene into draw lists and submits them, batched per shape
// and material, and leaves the GL state as it found it (depth test on, blending off).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/render_sink.h"
#include "platform/render/draw_lists.h"
#include "platform/render/frame_builder.h"
#include "platform/render/gl_program.h"
#include "platform/render/sprite_atlas.h"

namespace platform {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int quads = 0;
  double cpuMs = 0;  // building the lists and issuing the calls, not waiting for the GPU
};

class GlesRenderer final : public engine::RenderSink {
 public:
  // `spriteFolder`: the PNG sprites (assets/Sprites). Check ok() afterwards.
  explicit GlesRenderer(const std::string& spriteFolder);
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // False when a shader failed to build (the log says why); RenderFrame then only clears.
  bool ok() const { return ok_; }
  // The target's size in pixels. Widgets keep the engine's screen size (UI::SetScreenSize) and
  // are scaled onto the target.
  void SetTargetSize(int width, int height);
  void RenderFrame(engine::Scene& scene) override;

  const RenderStats& stats() const { return stats_; }
  BuildOptions& buildOptions() { return builder_.options; }
  const DrawLists& lists() const { return lists_; }

  // The bound framebuffer as RGBA rows, top row first.
  void ReadPixels(std::vector<std::uint8_t>& rgba) const;

 private:
  struct GpuMesh {
    std::weak_ptr<engine::Mesh> owner;
    std::uint64_t version = ~0ull;
    GlVertexArray arrays;
    int indexCount = 0;
  };
  void CreateShapes();
  // Blending on, depth writes off, the quad program with the sprite and glyph atlases bound.
  void BeginQuads();
  void UploadQuads(const std::vector<QuadVertex>& quads);
  void DrawQuads(const std::vector<QuadVertex>& quads, const Mat4& viewProj);
  void DrawBatch(const LitBatch& b);
  void DrawMesh(const MeshDraw& d);
  GpuMesh& MeshFor(const MeshDraw& d);
  void SweepMeshes();

  SpriteAtlas sprites_;
  FrameBuilder builder_;
  DrawLists lists_;
  RenderStats stats_;
  bool ok_ = false;
  int width_ = 1, height_ = 1;
  long frame_ = 0;

  unsigned litProgram_ = 0, quadProgram_ = 0;
  int litViewProj_ = -1, litLight_ = -1, litCamera_ = -1, litFog_ = -1;
  int quadViewProj_ = -1;
  GlVertexArray shapes_[5];
  int shapeIndexCount_[5] = {};
  unsigned instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  GlVertexArray quads_;
  std::size_t quadCapacity_ = 0;  // quads the buffers hold
  unsigned spriteTex_ = 0, fontTex_ = 0;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  std::vector<float> meshScratch_;
  std::vector<std::uint32_t> indexScratch_;
};

}  // namespace platform
