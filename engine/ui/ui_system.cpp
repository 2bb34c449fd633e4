/*
 * Finds the topmost widget under a screen point and presses buttons by object name. Canvases and
 * event systems enter the lists as they are enabled, and list order is enable order, which breaks
 * ties later. A pointer query goes from Hit over the root canvases into Visit, which walks each
 * hierarchy and keeps the best hit in one HitSearch. UI::Click takes another path: it walks the
 * scene's roots through ClickIn and uses neither the canvas lists nor any screen position.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Carried by reference through the whole walk, so a hit in one canvas competes with hits in the
// others. bestOrder means nothing until found is set.
struct HitSearch {
  Vector2 point;
  bool firstOnly = false;
  bool found = false;
  Graphic* best = nullptr;
  int bestOrder = 0;
};

// Pre-order over an active subtree whose frame is `f`: children draw over their parent and
// later siblings over earlier ones, so the last hit met is the topmost.
void Visit(const GameObject& go, const ScreenFrame& f, int order, HitSearch& s) {
  bool inside = false, tested = false;
  for (const auto& c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    // The rectangle is worked out only once a usable graphic turns up, and at most once per
    // object.
    if (!tested) {
      inside = f.ScreenRect().Contains(s.point);
      tested = true;
    }
    if (!inside) break;
    // Equal order replaces the earlier hit. With canvases of order 0, 5 and 5 all hit, the third
    // one wins.
    if (!s.found || order >= s.bestOrder) {
      s.best = g;
      s.bestOrder = order;
      s.found = true;
    }
    // Any hit answers a firstOnly query, so the walk ends here and best need not be the topmost.
    if (s.firstOnly) return;
    break;  // one graphic per object is enough: they share the rectangle
  }
  for (Transform* child : go.transform().children()) {
    const GameObject& cg = child->gameObject();
    if (!cg.activeSelf()) continue;
    if (const Canvas* nested = cg.GetComponent<Canvas>().Get(); nested && !nested->enabled()) continue;
    const RectTransform* rt = cg.GetComponent<RectTransform>().Get();
    if (!rt) continue;  // not laid out, so nothing below it is either
    const Vector3 ls = child->localScale();
    // A nested canvas keeps the order of its root: its own sortingOrder is not read here.
    Visit(cg, RectTransform::ChildFrame(f, *rt, Vector2(ls.x, ls.y)), order, s);
    if (s.firstOnly && s.found) return;
  }
}

template <class T>
void Prune(std::vector<Ref<T>>& v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<T>& r) { return !r; }), v.end());
}

}  // namespace

UiSystem::UiSystem() {
  canvases_.reserve(8);
  eventSystems_.reserve(2);
}

void UiSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Debug::LogError("UI::SetScreenSize refused " + std::to_string(width) + " x " + std::to_string(height) +
                    ": the screen size must be positive");
    return;
  }
  screen_ = Vector2(static_cast<float>(width), static_cast<float>(height));
}

Ref<Graphic> UiSystem::Hit(Vector2 p, bool firstOnly) const {
  HitSearch s;
  s.point = p;
  s.firstOnly = firstOnly;
  for (const Ref<Canvas>& ref : canvases_) {
    const Canvas* c = ref.Get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // Within one order the later enabled canvas is on top; `>=` in Visit keeps that.
    ScreenFrame root;
    RectTransform::FrameOf(c->gameObject(), root);
    Visit(c->gameObject(), root, c->sortingOrder, s);
    if (s.firstOnly && s.found) break;
  }
  return s.found ? Ref<Graphic>(s.best) : Ref<Graphic>();
}

Ref<Graphic> UiSystem::Raycast(Vector2 screenPos) const { return Hit(screenPos, false); }
bool UiSystem::IsOverRaycastTarget(Vector2 screenPos) const { return static_cast<bool>(Hit(screenPos, true)); }

Ref<EventSystem> UiSystem::currentEventSystem() const {
  for (auto it = eventSystems_.rbegin(); it != eventSystems_.rend(); ++it)
    if (EventSystem* e = it->Get(); e && e->isActiveAndEnabled()) return Ref<EventSystem>(e);
  return {};
}

void UiSystem::AddCanvas(Canvas& c) {
  // Entries whose object is gone are dropped first. Removing the canvas itself next means that
  // enabling it again moves it to the end, on top of its equals, instead of listing it twice.
  Prune(canvases_);
  RemoveCanvas(c);
  canvases_.emplace_back(&c);
}

void UiSystem::RemoveCanvas(const Canvas& c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& r) { return r.Get() == &c; }),
                  canvases_.end());
}

void UiSystem::AddEventSystem(EventSystem& e) {
  Prune(eventSystems_);
  RemoveEventSystem(e);
  eventSystems_.emplace_back(&e);
}

void UiSystem::RemoveEventSystem(const EventSystem& e) {
  eventSystems_.erase(std::remove_if(eventSystems_.begin(), eventSystems_.end(),
                                     [&](const Ref<EventSystem>& r) { return r.Get() == &e; }),
                      eventSystems_.end());
}

void UiSystem::SceneCleared() {
  canvases_.clear();
  eventSystems_.clear();
}

// --- UI facade ---

Ref<Graphic> UI::Raycast(Vector2 screenPos) {
  UiSystem* s = Find();
  return s ? s->Raycast(screenPos) : Ref<Graphic>();
}

Vector2 UI::screenSize() {
  UiSystem* s = Find();
  // Without a UI subsystem a temporary one supplies the default 1080 x 1920, so asking for the
  // size does not create the engine's own.
  return s ? s->screenSize() : UiSystem().screenSize();
}

namespace {
// Pre-order over active objects; stops at the first button that accepted the press.
bool ClickIn(Transform& t, const std::string& name) {
  GameObject& go = t.gameObject();
  if (!go.activeSelf()) return false;
  // A matching object whose button is absent or refuses the press does not end the search: its
  // children and the later objects are still tried.
  if (go.name() == name)
    if (Button* b = go.GetComponent<Button>().Get(); b && b->Press()) return true;
  // The child count is read again on each pass, so the index stays in range if the list shrinks
  // during a nested call.
  for (std::size_t i = 0; i < t.children().size(); ++i)
    if (ClickIn(*t.children()[i], name)) return true;
  return false;
}
}  // namespace

bool UI::Click(const std::string& widgetName) {
  for (Transform* root : Scene::Current().Roots())
    if (ClickIn(*root, widgetName)) return true;
  return false;
}

}  // namespace engine
