#include "platform/window/dev_overlay.h"

#include <GLES3/gl3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>

#include <cstddef>
#include <string>

#include "engine/assets/type_registry.h"
#include "engine/core/object.h"
#include "platform/render/gles_renderer.h"
#include "platform/render/gl_program.h"
#include "platform/window/game_window.h"

namespace platform {

DevOverlay::DevOverlay(GameWindow& window) : window_(window) {}

// imgui's context, its GLFW side (cursors, callbacks), the overlay's GL objects and the font
// atlas all wait for the first time it shows: most runs never open it, and the shader compile
// and the atlas would otherwise stay resident all along.
bool DevOverlay::MakeGpuObjects() {
  if (gpuTried_) return ready_;
  gpuTried_ = true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the binary
  ImGui::StyleColorsDark();
  // Chains to the window's own callbacks, which GameWindow installed first.
  backend_ = ImGui_ImplGlfw_InitForOther(window_.handle(), true);
  if (!backend_) return false;
  program_ = LinkProgram("overlay.vert", "overlay.frag");
  glReleaseShaderCompiler();  // as the renderer does once its programs are linked
  if (!program_) return false;
  projLoc_ = glGetUniformLocation(program_, "u_proj");

  arrays_ = MakeVertexArray(sizeof(ImDrawVert), {{0, 2, GL_FLOAT, false, offsetof(ImDrawVert, pos)},
                                                 {1, 2, GL_FLOAT, false, offsetof(ImDrawVert, uv)},
                                                 {2, 4, GL_UNSIGNED_BYTE, true, offsetof(ImDrawVert, col)}});
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &fontTex_);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTex_)));
  ImGui::GetIO().Fonts->ClearTexData();  // the texture holds the glyphs now
  ready_ = true;
  return true;
}

DevOverlay::~DevOverlay() {
  if (fontTex_) glDeleteTextures(1, &fontTex_);
  DeleteVertexArray(arrays_);
  if (program_) glDeleteProgram(program_);
  if (ImGui::GetCurrentContext()) {
    if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
  }
}

bool DevOverlay::WantsPointer() const { return visible_ && ready_ && ImGui::GetIO().WantCaptureMouse; }

void DevOverlay::DrawTree(engine::Transform& t) {
  engine::GameObject& go = t.gameObject();
  ImGui::PushID(&go);
  const bool active = go.activeSelf();
  if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  const bool open = ImGui::TreeNodeEx(go.name().c_str(), t.childCount() ? 0 : ImGuiTreeNodeFlags_Leaf, "%s%s", go.name().c_str(),
                                      active ? "" : " (inactive)");
  if (!active) ImGui::PopStyleColor();
  if (open) {
    const engine::Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    ImGui::TextDisabled("pos %.2f %.2f %.2f  rot %.0f %.0f %.0f  scale %.2f %.2f %.2f", p.x, p.y, p.z, e.x, e.y, e.z, s.x, s.y, s.z);
    ImGui::TextDisabled("tag %s  layer %d", go.tag().c_str(), go.layer());
    for (const auto& c : go.components()) {
      const engine::Component& comp = *c;
      const std::string type = engine::DemangledName(typeid(comp).name());
      const auto* b = dynamic_cast<const engine::Behaviour*>(&comp);
      const std::string registered = engine::TypeRegistry::Instance().NameOf(std::type_index(typeid(comp)));
      const engine::ComponentType* info = registered.empty() ? nullptr : engine::TypeRegistry::Instance().Find(registered);
      const bool withFields = info && !info->fields.empty();
      const bool openComp = ImGui::TreeNodeEx(&comp, withFields ? 0 : ImGuiTreeNodeFlags_Leaf, "%s%s", type.c_str(),
                                              b && !b->enabled() ? " (disabled)" : "");
      if (!openComp) continue;
      if (withFields)
        for (const auto& [name, field] : info->fields)
          if (field.show) ImGui::TextDisabled("%s: %s", name.c_str(), field.show(comp).c_str());
      ImGui::TreePop();
    }
    for (engine::Transform* child : t.children()) DrawTree(*child);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void DevOverlay::Draw(engine::Engine& engine, GlesRenderer& renderer, float dt) {
  frameMs_[static_cast<std::size_t>(next_)] = dt * 1000.0f;
  next_ = (next_ + 1) % static_cast<int>(frameMs_.size());
  renderer.buildOptions().debugLines.clear();
  if (!visible_ || !MakeGpuObjects()) return;
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
  ImGui::Begin("Developer (F1)");
  const RenderStats& st = renderer.stats();
  ImGui::PlotLines("frame ms", frameMs_.data(), static_cast<int>(frameMs_.size()), next_, nullptr, 0.0f, 40.0f, ImVec2(0, 60));
  ImGui::Text("renderer %.2f ms CPU, %d draw calls, %d instances, %d quads", st.cpuMs, st.drawCalls, st.instances, st.quads);
  ImGui::Checkbox("colliders", &renderer.buildOptions().drawColliders);
  ImGui::SameLine();
  ImGui::Checkbox("trigger volumes", &renderer.buildOptions().drawTriggers);
  for (const NamedPanel& p : panels_)
    if (ImGui::CollapsingHeader(p.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) p.draw(renderer);
  if (ImGui::CollapsingHeader("Scene"))
    for (engine::Transform* root : engine.scene().Roots()) DrawTree(*root);
  ImGui::End();
  ImGui::Render();
  Submit(ImGui::GetDrawData());
}

void DevOverlay::Submit(ImDrawData* data) {
  const float fbW = data->DisplaySize.x * data->FramebufferScale.x, fbH = data->DisplaySize.y * data->FramebufferScale.y;
  if (fbW <= 0 || fbH <= 0) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(fbW), static_cast<GLsizei>(fbH));
  const float l = data->DisplayPos.x, r = l + data->DisplaySize.x, t = data->DisplayPos.y, b = t + data->DisplaySize.y;
  const float proj[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(program_);
  glUniformMatrix4fv(projLoc_, 1, GL_FALSE, proj);
  glBindVertexArray(arrays_.vao);
  glActiveTexture(GL_TEXTURE0);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    glBindBuffer(GL_ARRAY_BUFFER, arrays_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      const ImVec2 sc = data->FramebufferScale;
      const float x0 = (cmd.ClipRect.x - l) * sc.x, y0 = (cmd.ClipRect.y - t) * sc.y;
      const float x1 = (cmd.ClipRect.z - l) * sc.x, y1 = (cmd.ClipRect.w - t) * sc.y;
      if (x1 <= x0 || y1 <= y0) continue;
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbH - y1), static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace platform
