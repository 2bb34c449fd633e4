/*
 * Draws a developer panel from the live game objects. AddGamePanels registers a callback that owns
 * the checkbox state and runs DrawGame, which writes text through ImGui and appends debug lines to
 * the renderer's build options. LegColour and Cross give those lines their colours and shapes.
 * Objects can vanish while a level is rebuilt, so the callback catches the missing reference
 * around the whole draw.
 */
#include "app/dev_panels.h"

#include <imgui.h>

#include <memory>

#include "engine/core/core.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/guards/PoliceAI.h"
#include "game/runners/Player.h"
#include "platform/render/gles_renderer.h"

namespace app {
namespace {

struct Toggles {
  bool route = false;
  bool patrols = false;
};

// A leg's kind from its two ends, as the route corners classify it: a rise is a climb up, a
// fall a climb down, a long one a jump.
engine::Color LegColour(engine::Vector3 a, engine::Vector3 b) {
  // The run is the sum of the x and z distances, not the straight line: 0.6 along each gives 1.2,
  // which is already too long for a climb.
  const float dy = b.y - a.y, run = std::abs(b.x - a.x) + std::abs(b.z - a.z);
  if (dy > 0.5f && run < 1.0f) return {1.0f, 0.55f, 0.1f, 1};  // up
  if (dy < -0.5f && run < 1.0f) return {0.3f, 0.6f, 1.0f, 1};  // down
  // Must follow the two climb tests, since a climb also passes this one. A rise of 2 over a run of
  // 3 ends up here.
  if (std::abs(dy) > 0.5f) return {0.9f, 0.3f, 1.0f, 1};        // jump
  return {0.2f, 1.0f, 0.4f, 1};                                  // ground
}

// Marks a point with two level bars 0.6 long, centred on it, and an upright of 0.6 that starts at
// it.
void Cross(std::vector<platform::DebugLine>& out, engine::Vector3 p, engine::Color c) {
  const float r = 0.3f;
  out.push_back({p - engine::Vector3{r, 0, 0}, p + engine::Vector3{r, 0, 0}, c});
  out.push_back({p - engine::Vector3{0, 0, r}, p + engine::Vector3{0, 0, r}, c});
  out.push_back({p, p + engine::Vector3{0, 2 * r, 0}, c});
}

void DrawGame(Toggles& toggles, platform::GlesRenderer& renderer) {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  engine::Ref<GameEntrance> game = gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
  if (!game) {
    ImGui::TextDisabled("no game controller");
    return;
  }
  ImGui::Text("phase %s", ToString(game->m_kGameStatue));
  if (Player* p = game->m_kMainPlayer.Get())
    ImGui::Text("main runner %s, leg %s, route point %d%s", ToString(p->KNowRoleExcuteState()), ToString(p->m_kWalkForwardType),
                p->m_iForwardIndex, p->IsCatchStatue ? ", caught" : "");
  ImGui::Checkbox("route and leg kinds", &toggles.route);
  ImGui::SameLine();
  ImGui::Checkbox("guard patrol points", &toggles.patrols);
  if (!game->m_kPolices.empty() && ImGui::TreeNodeEx("guards", ImGuiTreeNodeFlags_DefaultOpen)) {
    for (const auto& ref : game->m_kPolices)
      if (PoliceAI* g = ref.Get())
        ImGui::BulletText("%s: %s, check %s, %s", g->gameObject().name().c_str(), ToString(g->KOutpostAIState()),
                          ToString(g->KPoliceCheckType()), ToString(g->m_kNowRoleExcuteState));
    ImGui::TreePop();
  }
  GameSceneLevel* level = game->m_kGameSceneLv.Get();
  // The text above works without a level, but the lines below need its point lists.
  if (!level) return;
  auto& lines = renderer.buildOptions().debugLines;
  if (toggles.route) {
    const auto& points = level->m_kRoleFowardPostionList;
    // Adding 1 to i, rather than taking 1 from the unsigned size, keeps an empty list from
    // wrapping to a huge count.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      if (points[i] && points[i + 1]) {
        const engine::Vector3 a = points[i]->position(), b = points[i + 1]->position();
        lines.push_back({a, b, LegColour(a, b)});
      }
  }
  if (toggles.patrols)
    for (const auto& holder : level->m_kPoliceAiMoveForwardObjList) {
      if (!holder) continue;
      engine::Vector3 prev;
      bool first = true;
      for (engine::Transform* point : holder->children()) {
        const engine::Vector3 p = point->position();
        Cross(lines, p, {1, 0.85f, 0.1f, 1});
        // Points are joined in child order and the path stays open: four points give three lines,
        // with none from the last back to the first.
        if (!first) lines.push_back({prev, p, {1, 0.85f, 0.1f, 0.6f}});
        prev = p;
        first = false;
      }
    }
}

}  // namespace

void AddGamePanels(platform::DevOverlay& overlay) {
  // The callback's copy of this pointer keeps the checkbox state alive between draws, after this
  // function has returned.
  auto toggles = std::make_shared<Toggles>();
  overlay.AddPanel("Game", [toggles](platform::GlesRenderer& renderer) {
    try {
      DrawGame(*toggles, renderer);
    } catch (const engine::MissingReference&) {
      ImGui::TextDisabled("(the level is being rebuilt)");
    }
  });
}

}  // namespace app
