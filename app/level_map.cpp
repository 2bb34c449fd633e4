/*
 * Draws a built level as one SVG picture, with a view from above over a cut from the side.
 * RunLevelMap calls LevelMapSvg, which builds the level and lets Collect turn its objects into a
 * flat list of Shapes in world units. Bounds measures that list, a Canvas is sized from the
 * result, and Canvas::Draw writes each shape as SVG text, scaling to pixels only there. Order in
 * the list matters: RouteZ takes the first path with points as the route, so Collect has to add
 * the route legs before the searchlight paths. An empty string from LevelMapSvg means that the
 * level did not build.
 */
#include "app/level_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/atomic_file.h"
#include "app/level_check.h"
#include "app/tool_level.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/render/primitive.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "engine/path/path_creator.h"
#include "game/guards/LightAI.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "game/props/RubishCar.h"
#include "game/runners/Player.h"
#include "game/triggers/ChangeForwardTriggle.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/GameStartTriggle.h"
#include "game/triggers/EndGameJumpTriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/JumpToCarTriggle.h"
#include "game/triggers/LightTriggle.h"
#include "game/triggers/ZoneTriggle.h"
#include "game/triggers/PoliceTriggle.h"
#include "game/triggers/RubishCarMoveTriggle.h"
#include "game/triggers/TriggleBase.h"

namespace app {
namespace {

using engine::Vector3;

constexpr float kScale = 12.0f;   // pixels per world unit
constexpr float kMargin = 30.0f;  // pixels around each view
constexpr float kGap = 50.0f;     // pixels between the two views
constexpr float kCut = 3.0f;      // world units either side of the route that the side view shows

// Starts inside out, with min at plus infinity and max at minus infinity, so the first Grow sets
// both corners to that point and no separate first-point case is needed.
struct Box {
  Vector3 min{INFINITY, INFINITY, INFINITY}, max{-INFINITY, -INFINITY, -INFINITY};
  void Grow(Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  // Testing x alone is enough, because Grow moves all three axes together.
  bool empty() const { return !(min.x <= max.x); }
};

// The world box of a local box (centre and full size) on a transform, rotation included.
Box WorldBox(const engine::Transform& t, Vector3 center, Vector3 size) {
  Box b;
  // The three low bits of i pick the side on x, y and z: i = 5 (binary 101) is the +x, -y, +z
  // corner. All eight are needed because after a rotation any of them may be the extreme one. The
  // result is axis-aligned, so a 2 by 2 footprint turned 45 degrees yields a box about 2.83 wide.
  for (int i = 0; i < 8; ++i) {
    Vector3 c{center.x + size.x * ((i & 1) ? 0.5f : -0.5f), center.y + size.y * ((i & 2) ? 0.5f : -0.5f),
              center.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
    b.Grow(t.TransformPoint(c));
  }
  return b;
}

// Alpha is dropped. The clamp keeps each channel within two hex digits, so the text always fits
// the 8 bytes with its terminator; 0.5 becomes 127.5, rounds to 128 and prints as 80.
std::string Hex(engine::Color c) {
  auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
  return buf;
}

// Labels carry object names, which may hold characters that would break the markup. Working one
// character at a time keeps the ampersands it adds from being escaped again.
std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else if (c == '&') o += "&amp;";
    else if (c == '"') o += "&quot;";
    else o += c;
  }
  return o;
}

// One shape to draw in both views.
struct Shape {
  // Collect fills shapes by position in braces, so the order of these fields is part of the
  // contract. Block and Volume use only the box and leave pts empty; the other kinds leave the box
  // empty, which Bounds relies on.
  enum Kind { Block, Volume, Marker, Path, Sector } kind;
  Box box;                    // Block, Volume
  std::vector<Vector3> pts;   // Marker (one point), Path, Sector (apex, then the arc)
  std::string fill, stroke, label;
  float opacity = 1.0f;
  bool dashed = false;
};

// Two views side by side in x: top (x, z) above, side (x, y) below. The route runs toward -x,
// so x grows to the left and the run reads left to right.
class Canvas {
 public:
  // The world box must not be empty, since its infinite corners would make every size infinite;
  // Bounds guarantees at least one point.
  explicit Canvas(const Box& world) : w_(world) {
    width_ = (w_.max.x - w_.min.x) * kScale + 2 * kMargin;
    topH_ = (w_.max.z - w_.min.z) * kScale + 2 * kMargin;
    sideH_ = (w_.max.y - w_.min.y) * kScale + 2 * kMargin;
  }
  // Mirrored: the largest x lands on the left margin. With max.x = 10, x = 5 gives 30 + 5 * 12 =
  // 90 pixels.
  float U(float x) const { return kMargin + (w_.max.x - x) * kScale; }
  // The 20 pixels above hold the caption. SVG's vertical axis points down, so the subtraction from
  // the maximum puts larger z higher up.
  float TopV(float z) const { return 20 + kMargin + (w_.max.z - z) * kScale; }
  // Starts below the caption strip, the whole top view and the gap, so it depends on topH_ being
  // set in the constructor.
  float SideV(float y) const { return 20 + topH_ + kGap + kMargin + (w_.max.y - y) * kScale; }
  float width() const { return width_; }
  // The last 40 pixels are the strip for the legend.
  float height() const { return 20 + topH_ + kGap + sideH_ + 40; }
  float topH() const { return topH_; }

  // view 0: from above; view 1: from the side.
  void Draw(const Shape& s, int view, std::ostringstream& o) const {
    {
      auto v = [&](Vector3 p) { return view == 0 ? TopV(p.z) : SideV(p.y); };
      // Picks the vertical pixel of a box edge: lo = false gives the upper edge on screen, lo =
      // true the lower one.
      auto vv = [&](const Box& b, bool lo) { return view == 0 ? TopV(lo ? b.min.z : b.max.z) : SideV(lo ? b.min.y : b.max.y); };
      // An empty fill must become "none", because SVG fills a polyline with black by default and a
      // bent path would turn into a solid area.
      std::string style = "fill=\"" + (s.fill.empty() ? "none" : s.fill) + "\" stroke=\"" +
                          (s.stroke.empty() ? "none" : s.stroke) + "\"";
      if (s.opacity < 1) style += " opacity=\"" + Num(s.opacity) + "\"";
      if (s.dashed) style += " stroke-dasharray=\"4 3\"";
      switch (s.kind) {
        case Shape::Block:
        case Shape::Volume: {
          // Since both axes are flipped, the box's maximum gives the left and top edges, which
          // keeps width and height from going negative. The floor of 1 pixel below keeps very thin
          // boxes visible.
          float x0 = U(s.box.max.x), x1 = U(s.box.min.x), y0 = vv(s.box, false), y1 = vv(s.box, true);
          o << "<rect x=\"" << Num(x0) << "\" y=\"" << Num(y0) << "\" width=\"" << Num(std::max(x1 - x0, 1.0f))
            << "\" height=\"" << Num(std::max(y1 - y0, 1.0f)) << "\" " << style << "><title>" << Escape(s.label)
            << "</title></rect>\n";
          break;
        }
        case Shape::Marker: {
          // A Marker must hold a point; front() on an empty vector is undefined.
          const Vector3 p = s.pts.front();
          o << "<circle cx=\"" << Num(U(p.x)) << "\" cy=\"" << Num(v(p)) << "\" r=\"4\" " << style << "><title>"
            << Escape(s.label) << "</title></circle>\n";
          break;
        }
        case Shape::Path:
        case Shape::Sector: {
          if (view == 1 && s.kind == Shape::Sector) break;  // sectors are flat fans: top view only
          o << "<polyline points=\"";
          for (const Vector3& p : s.pts) o << Num(U(p.x)) << "," << Num(v(p)) << " ";
          // Returns to the apex to close the fan's outline. A Path is left open here, so a closed
          // one has to repeat its first point itself.
          if (s.kind == Shape::Sector) o << Num(U(s.pts.front().x)) << "," << Num(v(s.pts.front()));
          o << "\" " << style << " stroke-width=\"2\"><title>" << Escape(s.label) << "</title></polyline>\n";
          break;
        }
      }
    }
  }
  // One decimal is a tenth of a pixel, or 1/120 of a world unit at kScale, and keeps the file
  // short.
  static std::string Num(float v) {
    char b[24];
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
    return b;
  }

 private:
  Box w_;
  float width_, topH_, sideH_;
};

// The legend in LevelMapSvg repeats these colours as literals, so change both together. The black
// after the switch covers a value outside the named kinds.
const char* LegColour(WalkForwardType t) {
  switch (t) {
    case WalkForwardType::Ground: return "#2e8b57";
    case WalkForwardType::Up:
    case WalkForwardType::Down: return "#1e5bd8";
    case WalkForwardType::JUMPUP:
    case WalkForwardType::JUMPDOWN: return "#e07b00";
  }
  return "#000000";
}

// What kind of trigger a volume is, for its colour and label.
bool TriggerLook(const engine::GameObject& go, std::string& fill, std::string& what) {
  // The first match wins, so the general TriggleBase test stands last; placed earlier it could
  // claim volumes that a more specific test names. On false both strings stay untouched and
  // Collect leaves the volume out.
  if (go.GetComponent<ChangeForwardTriggle>()) fill = "#7f7f7f", what = "route corner";
  else if (go.GetComponent<GameStartTriggle>()) fill = "#00a000", what = "start line";
  else if (go.GetComponent<EndStriggle>()) fill = "#d00000", what = "finish line";
  else if (auto h = go.GetComponent<HideCatchTriigle>())
    fill = h->hidetype == HideCatchType::USE ? "#8a2be2" : "#c080ff", what = h->hidetype == HideCatchType::USE ? "hide spot (USE)" : "hide spot (NOUSE)";
  else if (go.GetComponent<LightTriggle>()) fill = "#ffd700", what = "lit patch";
  else if (go.GetComponent<ZoneTriggle>()) fill = "#ff4500", what = "zone";
  else if (go.GetComponent<PoliceTriggle>()) fill = "#ff8c00", what = "tripwire";
  else if (go.GetComponent<CorverOpenTriggle>()) fill = "#008b8b", what = "cover opener";
  else if (go.GetComponent<JumpToCarTriggle>()) fill = "#c71585", what = "jump into the car";
  else if (go.GetComponent<EndGameJumpTriggle>()) fill = "#c71585", what = "car jump point";
  else if (go.GetComponent<RubishCarMoveTriggle>()) fill = "#8b4513", what = "rubbish cart push";
  else if (go.GetComponent<TriggleBase>()) fill = "#b8860b", what = "trigger";
  else return false;
  return true;
}

void Collect(GameSceneLevel& level, GameEntrance& game, std::vector<Shape>& shapes) {
  // Solid blocks, in their material colours.
  for (const auto& p : level.gameObject().GetComponentsInChildren<engine::Primitive>()) {
    const engine::Transform& t = p->transform();
    // A block without a material is still drawn, in plain grey.
    std::string fill = p->material ? Hex(p->material->color) : "#999999";
    shapes.push_back({Shape::Block, WorldBox(t, p->center, p->size), {}, fill, "#333333", t.gameObject().name(), 0.8f});
  }
  // Trigger volumes by kind.
  for (const auto& c : level.gameObject().GetComponentsInChildren<engine::BoxCollider>()) {
    // Solid colliders are left out here; the solid parts of the level come from the Primitive loop
    // above.
    if (!c->isTrigger()) continue;
    std::string fill, what;
    const engine::GameObject& go = c->gameObject();
    if (!TriggerLook(go, fill, what)) continue;
    shapes.push_back({Shape::Volume, WorldBox(c->transform(), c->center(), c->size()), {}, fill, fill,
                      what + ": " + go.name(), 0.35f});
  }
  // The route, one segment per leg, coloured by the leg kind its points make.
  engine::Ref<Player> main = game.m_kMainPlayer;
  // Without a main runner the facing falls back to -x, the direction in which the route runs. This
  // one facing serves for all the legs, whatever way an earlier leg turned.
  const Vector3 forward = main ? main->transform().forward() : Vector3(-1, 0, 0);
  std::vector<Vector3> route;
  // The runner's own position becomes route[0], so the first leg starts where it stands. With no
  // null entries, list point 0 is then route[1], which is why the labels below use i - 1.
  if (main) route.push_back(main->transform().position());
  for (const auto& p : level.m_kRoleFowardPostionList)
    if (p) route.push_back(p->position());
  for (std::size_t i = 1; i < route.size(); ++i) {
    // The first leg counts as flat without asking the corner rule. Later ones are judged by their
    // angle to the facing: with forward -x, a leg from (0,0,0) to (-5,5,0) rises 45 degrees, which
    // is a jump and drawn orange.
    WalkForwardType leg = i == 1 ? WalkForwardType::Ground : CornerLeg(forward, route[i - 1], route[i]);
    shapes.push_back({Shape::Path, {}, {route[i - 1], route[i]}, "", LegColour(leg),
                      "route leg to point " + std::to_string(i - 1)});
  }
  // Placeholders: guard posts, covers, the car; guards' patrol points.
  if (engine::Ref<ArtLevelClone> art = level.m_kArtLevelClone) {
    for (const auto& p : art->m_kPoliceTrans)
      if (p) shapes.push_back({Shape::Marker, {}, {p->position()}, "#1f1f7a", "#000000", "guard post " + p->gameObject().name()});
    for (const auto& p : art->m_kCovers)
      if (p) shapes.push_back({Shape::Marker, {}, {p->position()}, "#008b8b", "#000000", "cover " + p->gameObject().name()});
    if (art->m_kEscapeCar)
      shapes.push_back({Shape::Marker, {}, {art->m_kEscapeCar->position()}, "#c71585", "#000000", "escape car"});
  }
  // Two levels deep: each holder's children are groups, and each group's children are the patrol
  // points themselves.
  for (const auto& h : level.m_kPoliceAiMoveForwardObjList) {
    if (!h) continue;
    for (engine::Transform* group : h->children())
      for (engine::Transform* pt : group->children())
        shapes.push_back({Shape::Marker, {}, {pt->position()}, "#ffffff", "#1f1f7a",
                          "patrol " + group->gameObject().name() + " of " + h->gameObject().name()});
  }
  // Guards as they stand at the start, with their view fans; searchlights with their paths.
  auto fan = [&](const SectorView& v, const char* colour, const std::string& label) {
    // The apex goes in first, then 25 arc points. Draw depends on that order when it closes the
    // outline with the front point.
    Shape f{Shape::Sector, {}, {v.transform().position()}, colour, colour, label, 0.25f};
    const float heading = v.transform().eulerAngles().y;
    // Stopping at 359 keeps a one degree gap, so the two ends of the arc of an all-round view do
    // not fall on the same point.
    const float angle = std::min(v.viewAngle, 359.0f);
    for (int i = 0; i <= 24; ++i) {
      // Spreads 24 equal steps around the heading and divides by degrees per radian. For heading 0
      // and angle 90 this runs from -45 to 45 in steps of 3.75 degrees. Heading 0 points to +z and
      // 90 to +x, hence sine for x and cosine for z below.
      float a = (heading - angle / 2 + angle * static_cast<float>(i) / 24.0f) / 57.29578f;
      f.pts.push_back(v.transform().position() + Vector3(std::sin(a), 0, std::cos(a)) * v.viewRadius);
    }
    shapes.push_back(f);
  };
  for (const auto& g : game.m_kPolices) {
    if (!g) continue;
    shapes.push_back({Shape::Marker, {}, {g->transform().position()}, "#1f1f7a", "#ffffff", "guard " + g->gameObject().name()});
    for (const auto& v : g->gameObject().GetComponentsInChildren<SectorView>())
      fan(*v, "#ff3030", "view of guard " + g->gameObject().name());
  }
  for (const auto& l : level.m_kLightAiList) {
    if (!l) continue;
    for (const auto& path : l->gameObject().GetComponentsInChildren<engine::PathCreator>()) {
      Shape p{Shape::Path, {}, {}, "", "#d4a017", "searchlight path " + l->gameObject().name()};
      // Path points are local to the path's transform and need converting before they can share a
      // picture with world positions.
      for (const Vector3& pt : path->points()) p.pts.push_back(path->transform().TransformPoint(pt));
      // Repeats the first point to draw the path as a loop. The test matters because front() on an
      // empty vector is undefined.
      if (!p.pts.empty()) p.pts.push_back(p.pts.front());
      p.dashed = true;
      shapes.push_back(p);
    }
    for (const auto& v : l->gameObject().GetComponentsInChildren<SectorView>()) fan(*v, "#d4a017", "searchlight spot");
  }
  for (const auto& c : level.gameObject().GetComponentsInChildren<RubishCar>())
    shapes.push_back({Shape::Marker, {}, {c->transform().position()}, "#8b4513", "#000000", "rubbish cart"});
  if (engine::Ref<engine::Transform> s = level.m_RoleBornPositionObj ? &level.m_RoleBornPositionObj->transform()
                                                                      : engine::Ref<engine::Transform>())
    shapes.push_back({Shape::Marker, {}, {s->position()}, "#00a000", "#000000", "spawn"});
}

// The z of the route (the first path's start), where the side view cuts.
float RouteZ(const std::vector<Shape>& shapes) {
  // When the route has at least one leg, this is the z of its starting point. With no path at all
  // the cut falls back to z = 0.
  for (const Shape& s : shapes)
    if (s.kind == Shape::Path && !s.pts.empty()) return s.pts.front().z;
  return 0;
}

Box Bounds(const std::vector<Shape>& shapes) {
  Box w;
  for (const Shape& s : shapes) {
    // Markers, paths and sectors carry an untouched box; growing by its infinite corners would
    // ruin the bounds.
    if (!s.box.empty()) {
      w.Grow(s.box.min);
      w.Grow(s.box.max);
    }
    for (const Vector3& p : s.pts) w.Grow(p);
  }
  // With nothing to draw, a single point at the origin keeps the sizes finite: each view is then
  // just its margins, 60 pixels across.
  if (w.empty()) w.Grow({0, 0, 0});
  return w;
}

}  // namespace

std::string LevelMapSvg(int storedLevel) {
  // Has to outlive the level pointer and the Collect call. The shapes hold copied numbers and
  // strings, so drawing no longer needs the level's objects.
  ToolLevel built(storedLevel);
  GameSceneLevel* level = built.level();
  if (!level || !built.game()) return {};
  std::vector<Shape> shapes;
  Collect(*level, *built.game(), shapes);
  // The floor spans the whole level; the views keep to a little around everything else too.
  Canvas c(Bounds(shapes));
  std::ostringstream o;
  // The width and height must come from the same Canvas that places the shapes. The title names
  // the template, not the stored number: stored level 6 reads as Level 2.
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Canvas::Num(c.width()) << "\" height=\""
    << Canvas::Num(c.height()) << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf5\"/>\n"
    << "<text x=\"" << Canvas::Num(kMargin) << "\" y=\"16\">Level " << storedLevel % kLevelTemplates
    << ", from above (x to the left, z up); the run goes left to right</text>\n"
    << "<text x=\"" << Canvas::Num(kMargin) << "\" y=\"" << Canvas::Num(20 + c.topH() + kGap - 6)
    << "\">from the side, cut along the route (x to the left, y up)</text>\n";
  // From above, lower blocks first so that higher ones cover them; from the side, a cut along the
  // route (blocks within kCut of it), so the long side walls do not hide the run.
  std::vector<const Shape*> blocks;
  // These pointers refer into shapes, so nothing may be added to that vector from here on.
  for (const Shape& s : shapes)
    if (s.kind == Shape::Block) blocks.push_back(&s);
  // Compares the top faces. Being stable, the sort keeps blocks of equal height in the order they
  // were collected, so the same level gives the same picture.
  std::stable_sort(blocks.begin(), blocks.end(), [](const Shape* a, const Shape* b) { return a->box.max.y < b->box.max.y; });
  const float routeZ = RouteZ(shapes);
  for (int view = 0; view < 2; ++view) {
    // Only blocks are cut in the side view. The test is an overlap of ranges: with the route at z
    // = 0, a block from 2 to 8 is drawn and one from 4 to 8 is dropped.
    for (const Shape* b : blocks)
      if (view == 0 || (b->box.min.z <= routeZ + kCut && b->box.max.z >= routeZ - kCut)) c.Draw(*b, view, o);
    // SVG paints later elements over earlier ones, so this order keeps the small markers on top of
    // route lines, fans and volumes.
    for (Shape::Kind k : {Shape::Volume, Shape::Sector, Shape::Path, Shape::Marker})
      for (const Shape& s : shapes)
        if (s.kind == k) c.Draw(s, view, o);
  }
  const std::pair<const char*, const char*> legend[] = {
      {"#2e8b57", "flat leg"},     {"#1e5bd8", "climb"},        {"#e07b00", "jump"},
      {"#8a2be2", "hide spot"},    {"#ff8c00", "tripwire"},     {"#ff4500", "zone"},
      {"#1f1f7a", "guard"},        {"#ff3030", "guard's view"}, {"#d4a017", "searchlight"},
      {"#008b8b", "cover"},        {"#d00000", "finish"},       {"#c71585", "car"}};
  // A short level's map is narrower than the legend's usual spacing: squeeze it to fit.
  const float step = std::clamp((c.width() - 2 * kMargin) / static_cast<float>(std::size(legend)), 92.0f, 110.0f);
  const char* size = step < 105 ? " font-size=\"11\"" : "";
  float x = kMargin;
  // The text baseline lies 18 pixels above the bottom edge, inside the strip that height()
  // reserves.
  const float y = c.height() - 18;
  for (const auto& [colour, name] : legend) {
    o << "<rect x=\"" << Canvas::Num(x) << "\" y=\"" << Canvas::Num(y - 10) << "\" width=\"12\" height=\"12\" fill=\""
      << colour << "\"/><text x=\"" << Canvas::Num(x + 16) << "\" y=\"" << Canvas::Num(y) << "\"" << size << ">" << name
      << "</text>\n";
    x += step;
  }
  o << "</svg>\n";
  return o.str();
}

int RunLevelMap(int storedLevel, const std::string& file, std::ostream& err) {
  std::string svg = LevelMapSvg(storedLevel);
  // Checked before any writing, so a level that does not build leaves an existing picture file as
  // it was.
  if (svg.empty()) {
    err << "lockdown: --map: level " << storedLevel << " builds nothing (run --check-assets)\n";
    return 1;
  }
  std::string why;
  if (!WriteFileAtomically(file, svg, why)) {
    err << "lockdown: --map: " << why << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
