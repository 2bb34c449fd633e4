#pragma once
// A careful player for headless runs (--bot). It presses the start control, waits for the touch
// hint, then each frame either holds the finger on the play field or lifts it: it lifts when
// running on would bring the main runner into a guard's or a searchlight's view (or a lit patch)
// before it reaches a hide spot, and holds otherwise. It looks only at what a player sees: the
// runner, the route ahead, the hide spots, and the guards' and lights' poses, view sectors and
// lit patches as they move; never the random stream or the guards' plans.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_input.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"

class GameEntrance;
class HideCatchTriigle;
class LightTriggle;
class PoliceAI;
class SectorView;
namespace engine {
class BoxCollider;
class Collider;
}

namespace app {

class CarefulBot {
 public:
  // Appends this frame's input.
  void BeforeFrame(FrameInput& out);
  // Times the bot lifted its finger because running on would have been seen.
  int catchesAvoided() const { return avoided_; }
  // Starts over for a new level (the start control is pressed again).
  void NewLevel();

  // One watcher as the player sees it now: a flat view fan (apex, heading, opening, reach) or a
  // lit patch (a box on the floor), with how it moved since the last frame.
  struct Watch {
    bool fan = true;
    engine::Vector3 apex;     // fan apex, or patch centre
    float heading = 0;        // degrees, world yaw of the fan's axis
    float angle = 0;          // full opening, degrees
    float radius = 0;         // fan reach; for a patch, half its size
    engine::Vector3 velocity; // world units per second
    float turnRate = 0;       // degrees per second
    float sweepLo = 0, sweepHi = 0;  // while it looks around: the headings it swept lately, relative
  };
  // What it looked at in its last frame: the watchers and the hide-spot boxes (min, max).
  const std::vector<Watch>& watches() const { return watches_; }
  const std::vector<std::pair<engine::Vector3, engine::Vector3>>& hides() const { return hides_; }

 private:
  // What the bot looks at, found once and found again only when the scene's structure or the
  // level's lists change: the view fans, lit patches and hide spots, each with its colliders,
  // in the order a walk of the level finds them. Each frame reads only their poses and flags.
  // What was read off a transform, kept while its change stamp stays (its world pose is the same).
  struct Pose {
    bool known = false;
    std::uint64_t stamp = 0;
    engine::Vector3 apex;
    float heading = 0;
  };
  // A box collider's world bounds, kept while its transform's stamp and its shape stay.
  struct Box {
    const engine::BoxCollider* box = nullptr;  // null: another shape, its bounds read each frame
    bool known = false;
    std::uint64_t stamp = 0;
    engine::Vector3 center, size, min, max;
  };
  struct Fan {
    engine::Ref<SectorView> view;
    Pose pose;
    engine::Handle ai;             // the guard or light m_kAiBase named when `police` was found
    engine::Ref<PoliceAI> police;  // that one as a guard, or null
  };
  struct Colliders {
    std::vector<engine::Ref<engine::Collider>> refs;
    std::vector<Box> boxes;  // one per collider
  };
  struct Sighted {
    std::uint64_t structure = 0;
    std::vector<engine::Handle> roots;  // the level, the guards' parent, each job guard
    std::vector<Fan> fans;
    std::vector<std::pair<engine::Ref<LightTriggle>, Colliders>> patches;
    std::vector<std::pair<engine::Ref<HideCatchTriigle>, Colliders>> hides;
  };
  // The collider's world bounds, as Collider::bounds gives them.
  static std::pair<engine::Vector3, engine::Vector3> Bounds(const engine::Collider& c, Box& cached);
  // Whether a body at `at` is seen `t` seconds from now, by the watchers in near_.
  bool Danger(engine::Vector3 at, float t) const;
  // Fills near_ with the watchers that could reach anywhere this frame's plans look at (within
  // `spread` world units of `here` along x); the others are out of reach at every moment.
  void Near(engine::Vector3 here, float spread);
  bool Hidden(engine::Vector3 at) const;
  void Look(GameEntrance& game);
  void Find(GameEntrance& game);

  bool started_ = false;
  bool playing_ = false;   // the first touch went in
  bool down_ = false;
  float hintFor_ = 0;      // seconds the touch hint has been up
  float sinceDown_ = 0;
  int avoided_ = 0;
  int wiggle_ = 3;
  std::vector<Watch> watches_, last_;
  std::vector<const Watch*> near_;
  // Per watcher: (time, heading) lately, runs once; entries before the offset have been forgotten.
  struct Seen {
    std::vector<std::pair<float, float>> runs;
    std::size_t first = 0;
    // The remembered headings in [0, 360) in order, and how many others there are.
    std::vector<float> sorted;
    int others = 0;
    void Remember(float heading);
    void Forget(float heading);
    // Widens lo and hi to every remembered heading, relative to `heading` and wrapped.
    void Sweep(float heading, float& lo, float& hi) const;
  };
  std::vector<Seen> seen_;
  float clock_ = 0;
  std::vector<std::pair<engine::Vector3, engine::Vector3>> hides_;  // hide-spot boxes (min, max)
  int walls_ = 0;  // the layers that hide the runner from a fan
  Sighted sighted_;
  bool found_ = false;
};

}  // namespace app
