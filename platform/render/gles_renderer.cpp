/*
 * Draws one frame with OpenGL ES from the lists the frame builder fills. RenderFrame uploads all
 * lit instances to one shared buffer, then draws opaque batches and meshes, blended world quads,
 * translucent batches and meshes, and last the screen quads. Run-time meshes are uploaded on first
 * use and again when their version changes, and dropped some time after their owner dies. Sprites
 * and text share one quad program with two textures. The methods pass GL state to each other
 * through the bound program, arrays and blend mode, so their order matters.
 */
#include "platform/render/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/debug.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_program.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/shaders.h"

namespace platform {
namespace {

// With a buffer bound, GL reads its pointer argument as a byte offset into that buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Instance attributes 3..8 of the lit shader, read from the instance buffer at `first`.
void PointInstances(std::size_t first) {
  // A batch starts at its own instance by moving the pointers, as the draw call takes no first
  // instance. The caller binds the vertex array and the instance buffer beforehand. The matrix
  // fills attributes 3 to 6, 16 bytes each, so column 2 starts 32 bytes into the instance.
  const std::size_t base = first * sizeof(LitInstance);
  for (int i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(LitInstance), Offset(base + sizeof(float) * 4 * i));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(LitInstance), Offset(base + offsetof(LitInstance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(LitInstance), Offset(base + offsetof(LitInstance, emission)));
}

unsigned MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed. With the default alignment of 4, a one-byte-per-pixel row 10 wide
  // would be read as 12 bytes and the picture would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // There are no mipmaps, and GL's default minifying filter needs them; without this line the
  // texture would be incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

}  // namespace

GlesRenderer::GlesRenderer(const std::string& spriteFolder) : builder_(sprites_, BakedFont()) {
  sprites_.Load(spriteFolder);
  litProgram_ = LinkProgram("lit.vert", "lit.frag");
  quadProgram_ = LinkProgram("quad.vert", "quad.frag");
  ok_ = litProgram_ && quadProgram_;
  // Without both programs no buffers or textures are made, and RenderFrame stops after clearing
  // the target.
  if (!ok_) return;
  litViewProj_ = glGetUniformLocation(litProgram_, "u_viewProj");
  litLight_ = glGetUniformLocation(litProgram_, "u_lightDir");
  litCamera_ = glGetUniformLocation(litProgram_, "u_cameraPos");
  litFog_ = glGetUniformLocation(litProgram_, "u_fogColor");
  quadViewProj_ = glGetUniformLocation(quadProgram_, "u_viewProj");
  // glUniform1i writes to the program in use. The units set here, 0 for sprites and 1 for the
  // font, must match those BeginQuads binds.
  glUseProgram(quadProgram_);
  glUniform1i(glGetUniformLocation(quadProgram_, "u_sprites"), 0);
  glUniform1i(glGetUniformLocation(quadProgram_, "u_font"), 1);
  glUseProgram(0);

  // The buffer has to exist before CreateShapes, which records it in the vertex array of each
  // shape.
  glGenBuffers(1, &instanceVbo_);
  CreateShapes();

  quads_ = MakeVertexArray(sizeof(QuadVertex), {{0, 3, GL_FLOAT, false, offsetof(QuadVertex, pos)},
                                                 {1, 2, GL_FLOAT, false, offsetof(QuadVertex, uv)},
                                                 {2, 4, GL_UNSIGNED_BYTE, true, offsetof(QuadVertex, color)},
                                                 {3, 2, GL_FLOAT, false, offsetof(QuadVertex, mode)}});
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  spriteTex_ = MakeTexture(sprites_.width(), sprites_.height(), GL_RGBA8, GL_RGBA, sprites_.pixels().data());
  // glTexImage2D has copied the pixels by the time it returns, so they can go now but not earlier.
  sprites_.ReleasePixels();
  const FontAtlasData& font = BakedFont();
  fontTex_ = MakeTexture(font.width, font.height, GL_R8, GL_RED, font.pixels);
  // Every program is linked: Mesa frees its GLSL built-in function library (some 5 MB), which it
  // would otherwise keep for the context's life; a later compile (the overlay's) builds it again.
  glReleaseShaderCompiler();
}

// Needs the GL context still current, since every handle is released through it.
GlesRenderer::~GlesRenderer() {
  for (auto& [key, m] : meshes_) DeleteVertexArray(m.arrays);
  for (GlVertexArray& shape : shapes_) DeleteVertexArray(shape);
  glDeleteBuffers(1, &instanceVbo_);
  DeleteVertexArray(quads_);
  glDeleteTextures(1, &spriteTex_);
  glDeleteTextures(1, &fontTex_);
  if (litProgram_) glDeleteProgram(litProgram_);
  if (quadProgram_) glDeleteProgram(quadProgram_);
}

// Builds one vertex array per primitive shape, stored at the shape's enum value, which is how
// DrawBatch finds it. Vertex data stays per shape, while the instance attributes come from the
// shared buffer.
void GlesRenderer::CreateShapes() {
  for (int s = 0; s < kShapeCount; ++s) {
    UnitMesh m = MakeUnitMesh(static_cast<engine::PrimitiveShape>(s));
    shapes_[s] = MakeVertexArray(sizeof(LitVertex), {{0, 3, GL_FLOAT, false, offsetof(LitVertex, pos)},
                                                    {1, 3, GL_FLOAT, false, offsetof(LitVertex, normal)},
                                                    {2, 1, GL_FLOAT, false, offsetof(LitVertex, cap)}});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(LitVertex)), m.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint16_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    shapeIndexCount_[s] = static_cast<int>(m.indices.size());
    // Attributes 0 to 2 already remember the shape's own vertex buffer, so binding another one
    // here affects only the pointers set next.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = 3; a <= 8; ++a) {
      glEnableVertexAttribArray(static_cast<GLuint>(a));
      // Divisor 1 advances these attributes once per instance rather than once per vertex.
      glVertexAttribDivisor(static_cast<GLuint>(a), 1);
    }
    PointInstances(0);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlesRenderer::SetTargetSize(int width, int height) {
  // At least one pixel each way, so a zero-sized window never gives the builder a zero height to
  // divide by.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void GlesRenderer::RenderFrame(engine::Scene& scene) {
  const auto start = std::chrono::steady_clock::now();
  stats_ = {};
  ++frame_;
  builder_.Build(scene, width_, height_, lists_);
  const Camera3D& cam = lists_.camera;

  glViewport(0, 0, width_, height_);
  glClearColor(cam.background[0], cam.background[1], cam.background[2], 1.0f);
  // glClear obeys the depth mask, so with writes off the old depth values would survive into this
  // frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ok_) return;
  glEnable(GL_DEPTH_TEST);
  // A surface at exactly the depth already stored still passes, so of two equal ones the later
  // drawn shows.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  if (cam.valid) {
    glUseProgram(litProgram_);
    glUniformMatrix4fv(litViewProj_, 1, GL_FALSE, cam.viewProjection.m);
    const engine::Vector3 light = engine::Vector3{-0.45f, 0.8f, -0.4f}.normalized();
    glUniform3f(litLight_, light.x, light.y, light.z);
    glUniform3f(litCamera_, cam.position.x, cam.position.y, cam.position.z);
    glUniform3f(litFog_, cam.background[0], cam.background[1], cam.background[2]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = lists_.instances.size() * sizeof(LitInstance);
    // Storage grows to twice the need, at least 256 instances: 100 give 256, 300 give 600. Later
    // frames that fit only overwrite the contents. Capacity counts instances, not bytes.
    if (lists_.instances.size() > instanceCapacity_) {
      instanceCapacity_ = std::max<std::size_t>(lists_.instances.size() * 2, 256);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(LitInstance)), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lists_.instances.data());
    stats_.instances = static_cast<int>(lists_.instances.size());

    // Closed shapes hide their back faces; run-time meshes (fans) are drawn from both sides.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const LitBatch& b : lists_.opaque) DrawBatch(b);
    glDisable(GL_CULL_FACE);
    // Run-time mesh arrays supply only attributes 0 and 1, so the shader takes attribute 2 from
    // this constant.
    glVertexAttrib1f(2, 0.0f);
    for (const MeshDraw& d : lists_.meshes)
      if (!d.translucent) DrawMesh(d);

    // Translucent surfaces over the opaque ones, without hiding each other.
    BeginQuads();
    // BeginQuads turned blending on and depth writes off, and both stay so for the translucent
    // batches and meshes below. The depth test is still on, so opaque surfaces in front hide them.
    DrawQuads(lists_.world, cam.viewProjection);
    // BeginQuads switched to the quad program. The lit program's uniforms are kept in the program
    // itself and need no second upload.
    glUseProgram(litProgram_);
    glEnable(GL_CULL_FACE);
    for (const LitBatch& b : lists_.translucent) DrawBatch(b);
    glDisable(GL_CULL_FACE);
    glVertexAttrib1f(2, 0.0f);
    for (const MeshDraw& d : lists_.meshes)
      if (d.translucent) DrawMesh(d);
  }

  // The screen quads ignore depth and are painted in list order, later over earlier. They are
  // drawn even when the camera is not valid.
  glDisable(GL_DEPTH_TEST);
  BeginQuads();
  // The widgets are laid out for the engine's screen size; the projection fits that to the target.
  DrawQuads(lists_.screen, Mat4::Orthographic(0, static_cast<float>(lists_.screenWidth), 0,
                                              static_cast<float>(lists_.screenHeight), -1, 1));

  // Leave the state as found: the next user (the overlay, a test) sets its own.
  glBindTexture(GL_TEXTURE_2D, 0);
  // BeginQuads leaves unit 1 active, so the unbinding above cleared the font; this pair clears the
  // sprites and leaves unit 0 active.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Buffers of a dead mesh may therefore linger for up to 300 frames.
  if (frame_ % 300 == 0) SweepMeshes();
  // Measures building the lists and issuing the GL calls; the GPU may still be drawing.
  stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void GlesRenderer::BeginQuads() {
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target stays opaque. Drawing alpha 0.5 over 1 gives 0.5
  // + 1 × 0.5 = 1; the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(quadProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTex_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
}

void GlesRenderer::DrawBatch(const LitBatch& b) {
  glBindVertexArray(shapes_[b.shape].vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Attribute pointers belong to the bound vertex array and read the bound buffer, so both binds
  // must come first.
  PointInstances(static_cast<std::size_t>(b.first));
  glDrawElementsInstanced(GL_TRIANGLES, shapeIndexCount_[b.shape], GL_UNSIGNED_SHORT, nullptr, b.count);
  ++stats_.drawCalls;
}

// Returns the GPU copy of a mesh, uploading only when it is new or its version has moved. Entries
// are keyed by address and hold the mesh weakly, so the cache does not keep it alive. `d.mesh`
// must not be null.
GlesRenderer::GpuMesh& GlesRenderer::MeshFor(const MeshDraw& d) {
  const engine::Mesh& mesh = *d.mesh;
  GpuMesh& g = meshes_[&mesh];
  if (g.owner.lock() != d.mesh) {
    // A new mesh, or a dead one's address reused: start over.
    g.owner = d.mesh;
    // A version the mesh is not expected to have, so the upload below runs. GL objects already in
    // the entry are reused.
    g.version = ~0ull;
  }
  if (!g.arrays.vao)
    g.arrays = MakeVertexArray(sizeof(float) * 6,
                               {{0, 3, GL_FLOAT, false, 0}, {1, 3, GL_FLOAT, false, sizeof(float) * 3}});
  if (g.version != mesh.version()) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    meshScratch_.resize(v.size() * 6);
    for (std::size_t i = 0; i < v.size(); ++i) {
      // A vertex without a normal gets one pointing up.
      const engine::Vector3 nn = i < n.size() ? n[i] : engine::Vector3::up();
      const float row[6] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z};
      std::copy(row, row + 6, meshScratch_.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    indexScratch_.assign(mesh.triangles().begin(), mesh.triangles().end());
    // Binding the array also brings back its index buffer, which the second glBufferData fills. An
    // array made on an earlier frame is not bound yet.
    glBindVertexArray(g.arrays.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.arrays.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch_.size() * sizeof(float)), meshScratch_.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                 indexScratch_.data(), GL_DYNAMIC_DRAW);
    g.indexCount = static_cast<int>(indexScratch_.size());
    g.version = mesh.version();
  }
  return g;
}

void GlesRenderer::DrawMesh(const MeshDraw& d) {
  GpuMesh& g = MeshFor(d);
  glBindVertexArray(g.arrays.vao);
  const LitInstance& l = d.look;
  // The mesh's array leaves attributes 3 to 8 disabled, so these constants apply to all its
  // vertices. That lets the same lit shader draw it without an instance buffer.
  for (int i = 0; i < 4; ++i) glVertexAttrib4fv(static_cast<GLuint>(3 + i), l.model + 4 * i);
  glVertexAttrib4fv(7, l.color);
  glVertexAttrib4f(8, l.emission[0], l.emission[1], l.emission[2], 0.0f);
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

void GlesRenderer::SweepMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      // The handles live in the entry, so the GL objects must be deleted before it is erased.
      DeleteVertexArray(it->second.arrays);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// BeginQuads must have run, as the uniform goes to the program in use. Four vertices make a quad
// and six indices draw it: 40 vertices are 10 quads and 60 indices.
void GlesRenderer::DrawQuads(const std::vector<QuadVertex>& quads, const Mat4& viewProj) {
  if (quads.empty()) return;
  glBindVertexArray(quads_.vao);
  UploadQuads(quads);
  glUniformMatrix4fv(quadViewProj_, 1, GL_FALSE, viewProj.m);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.quads += static_cast<int>(quads.size() / 4);
}

// The world and screen lists go through the same buffer in one frame. GL keeps command order, so
// the second upload does not disturb the first draw.
void GlesRenderer::UploadQuads(const std::vector<QuadVertex>& quads) {
  const std::size_t count = quads.size() / 4;
  glBindBuffer(GL_ARRAY_BUFFER, quads_.vbo);
  if (count > quadCapacity_) {
    quadCapacity_ = std::max<std::size_t>(count * 2, 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * 4 * sizeof(QuadVertex)), nullptr, GL_STREAM_DRAW);
    // The index pattern depends only on the quad's number, so it is rebuilt just when the capacity
    // grows. Quad 1 gets 4, 5, 6 and 4, 6, 7, two triangles sharing a diagonal.
    indexScratch_.resize(quadCapacity_ * 6);
    for (std::size_t q = 0; q < quadCapacity_; ++q) {
      const auto v = static_cast<std::uint32_t>(q * 4);
      const std::uint32_t idx[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
      std::copy(idx, idx + 6, indexScratch_.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads_.ibo);  // the VAO is bound: this is its index buffer
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                 indexScratch_.data(), GL_STATIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)), quads.data());
}

// Gives tightly packed RGBA, four bytes a pixel, top row first. Rows are swapped in pairs from the
// outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays.
void GlesRenderer::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  rgba.resize(row * static_cast<std::size_t>(height_));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL's first row is the bottom one.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row) * y, rgba.begin() + static_cast<std::ptrdiff_t>(row) * (y + 1),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row) * (height_ - 1 - y));
}

}  // namespace platform
