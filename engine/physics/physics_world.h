#pragma once
// The physics subsystem of one engine: the registered colliders, their world shapes, the two
// bounding-volume hierarchies the queries walk, and the trigger pairs between physics steps.
// Game code goes through the Physics facade; colliders register themselves.
//
// Colliders live in one of two tiers. Static ones (neither bodies nor recently moved) sit in a
// hierarchy that is rebuilt only when that tier gains members. Bodies (character controllers,
// colliders under a Rigidbody) and colliders whose transform moved sit in a second, small
// hierarchy, rebuilt when its members change. The small tree holds each member's box grown by a
// margin, so a member that moves a little stays inside what the tree holds and needs no refit. A
// moved collider returns to the static tier after it has stayed put for kSettleSteps physics steps.
//
// Trigger pairs are found incrementally: each body keeps the triggers whose tree boxes overlap
// its own, gathered again only when its tree box changes (moved triggers add themselves), and
// each such pair keeps its exact overlap test until either shape changes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/bvh.h"
#include "engine/physics/collider.h"
#include "engine/physics/ray_fan.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class PhysicsWorld final : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  static constexpr SubsystemSlot kSlot = SubsystemSlot::Physics;
  // The current engine's world, created on first use (by a collider registering).
  static PhysicsWorld& Current();
  // The current engine's world if it has one; queries ask this and never create one.
  static PhysicsWorld* Find();

  // Every fixed step: syncs every collider, then reports trigger enter/stay/exit.
  void PhysicsStep() override;
  void SceneCleared() override;

  // Nearest hit along the ray within maxDistance on the layers of `layerMask`. `hit` may be
  // null. See Physics::Raycast for the rules.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers);
  // One ray per direction from one origin; see Physics::RaycastFan.
  int RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);
  // Colliders overlapping the sphere, in the order they were enabled. Fills `buffer` with the
  // first ones and returns how many it wrote; appends every one to `all` when that is non-null.
  int OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                    std::span<Ref<Collider>> buffer, std::vector<Ref<Collider>>* all);
  // Brings every collider up to date with its transform now.
  void SyncTransforms();

  bool autoSyncTransforms() const { return autoSync_; }
  void SetAutoSyncTransforms(bool on) { autoSync_ = on; }
  bool queriesHitTriggers() const { return hitTriggers_; }
  void SetQueriesHitTriggers(bool on) { hitTriggers_ = on; }

  // Counters for tests and benchmarks.
  struct Stats {
    int colliders = 0;        // registered now
    int staticTier = 0;       // of which in the static tier
    int staticRebuilds = 0;   // since the world was made
    int dynamicRebuilds = 0;
    int dynamicRefits = 0;    // steps whose bodies moved out of their tree boxes without joining or leaving the tier
    int fullSyncs = 0;        // syncs that had to compare every collider's transform
    int shapeBuilds = 0;      // shapes built from scratch (a new rotation, scale or shape parameter)
    int shapeMoves = 0;       // shapes only carried to a new position
    int pairGathers = 0;      // bodies whose trigger candidates were gathered from the trees
    int raysFromFans = 0;     // single rays answered from a kept fan's gathering
    int staticDepth = 0;
  };
  Stats stats() const;

  static constexpr int kSettleSteps = 50;

  // --- called by Collider ---
  void Register(Collider& c);
  void Unregister(Collider& c);
  void ColliderChanged(Collider& c);
  void TriggerChanged(Collider& c);
  // --- called by Rigidbody ---
  void RigidbodiesChanged() { ++bodiesGeneration_; }

  // Off: every step builds every shape afresh, walks every collider's parent chain, looks for
  // colliders to settle and finds every trigger pair anew, with none of the shortcuts above; the
  // reports and query results are the same either way (tests compare them).
  void SetStepCaches(bool on) { stepCaches_ = on; }
  // Margin by which the small tree's boxes exceed their members' boxes on every side.
  // and, ahead of a member that moved, by as many more such moves (at most kMaxLookAhead).
  static constexpr float kFatMargin = 0.1f;
  static constexpr float kLookAheadSteps = 8;
  static constexpr float kMaxLookAhead = 2;

 private:
  enum class Tier : std::uint8_t { Static, Dynamic };
  enum Tree : std::uint8_t { kNoTree = 0, kStaticTree = 1, kDynamicTree = 2 };
  // Hot fields first: a ray's leaf test reads the shape, tree and serial, all in the first two
  // cache lines.
  struct alignas(64) Proxy {
    physics::WorldShape shape;
    std::uint64_t serial = 0;      // registration number, never reused
    Collider* collider = nullptr;  // null: free slot
    std::uint8_t tree = kNoTree;   // which built hierarchy holds it
    Tier tier = Tier::Static;
    bool controller = false;       // a CharacterController
    bool body = false;             // controller or under a Rigidbody
    bool queued = false;           // in changed_
    physics::Aabb box;             // slightly inflated bounds of `shape`
    std::int64_t lastChangeStep = 0;
    Handle rigidbody;              // attached Rigidbody when it was last looked up
    std::uint64_t chain = 0;       // ChainKey() when `rigidbody` was looked up
    std::uint64_t chainChecked = 0;  // the scene's structure version when `chain` was last checked
    // What the tree holds: `box` in the static tier and for a member of the dynamic one that has
    // not moved since it joined or changed shape; once it moves, `box` grown by kFatMargin and a
    // look-ahead, kept while `box` stays inside it. Never smaller than `box`.
    physics::Aabb fat;
    // The world rotation and scale and the local centre `shape` was built from: a move that
    // keeps the first two only moves the centre.
    Quaternion builtRotation;
    Vector3 builtScale;
    Vector3 builtCenter;
    // builtCenter turned and scaled by the first two: the centre is the world position plus this,
    // the same sum TransformPoint makes.
    Vector3 builtOffset;
    Vector3 extent;                // of BoundsOf(shape) around shape.center
    bool built = false;            // the three above are valid
    bool noted = false;            // in moved_
    std::uint64_t shaped = 0;      // shapeEpoch_ when `shape` last changed
    struct Near {
      std::uint32_t id;            // a trigger's proxy...
      std::uint64_t serial;        // ...while it holds this registration
      std::uint64_t tested;        // shapeEpoch_ when the pair's exact test was last made
      bool overlapping;            // its answer
    };
    // A body's candidate triggers: every trigger whose `fat` overlaps this `fat` (and maybe some
    // that no longer do, dropped when met).
    std::vector<Near> near;
    // The object's components as the last report found them, each with its Behaviour side
    // (null for others): a report to the same components needs no casts.
    struct Receiver {
      Handle component;
      Behaviour* behaviour;
    };
    std::vector<Receiver> receivers;
  };
  // The sync scan's view of a proxy, kept apart so the scan walks a small dense array.
  struct Tracked {
    const Transform* transform = nullptr;  // null: free slot
    std::uint64_t stamp = 0;               // transform change stamp the shape was built at
  };
  struct Pair {
    std::uint64_t lo, hi;          // the two serials, sorted: the pair's identity
    std::uint64_t triggerSerial, bodySerial;
    Handle trigger, body;
  };
  enum class Report : std::uint8_t { Enter, Stay, Exit };
  struct Event {
    Report kind;
    Pair pair;
  };

  // Brings shapes and trees up to date before a query; the common nothing-changed case is a few
  // compares and the probe touch.
  void Prepare(bool syncTransforms) {
    if (bodiesGeneration_ != rigidbodyGeneration_ || !changed_.empty()) ApplyChanges();
    if (syncTransforms && TransformsMayHaveMoved()) SyncAll();
    if (staticDirty_ || dynamicDirty_ || dynamicMoved_) RebuildTrees();
  }
  void ApplyChanges();
  bool TransformsMayHaveMoved();
  void SyncAll();
  // `rebuild`: a shape parameter changed, so the shape is built from scratch.
  void Refresh(std::uint32_t index, bool rebuild);
  void Note(std::uint32_t index, Proxy& p);
  void BodyChanged(std::uint32_t index, Proxy& p);
  void Gather(std::uint32_t index, Proxy& b);
  void LookUpBody(Proxy& p);
  void Changed(Proxy& p) {
    p.lastChangeStep = step_;
    settleDue_ = std::min(settleDue_, step_ + kSettleSteps);
  }
  void Settle();
  static std::uint64_t ChainKey(const Transform& t);
  void Demote(Proxy& p);
  void RebuildTrees();
  void RebuildTier(Tier tier, Tree tree, physics::Bvh& bvh);
  bool Accepts(const Proxy& p, int layerMask, bool hitTriggers) const;
  bool HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::UseGlobal ? hitTriggers_ : triggers == QueryTriggerInteraction::Collide;
  }
  // The nearest hit of one ray so far.
  struct Nearest {
    std::int64_t id = -1;  // the proxy; in a fan's walk, the candidate's slot
    std::uint64_t serial = 0;
    Vector3 normal;
  };
  // The exact test of one proxy's shape; a hit nearer than `limit` (or as near, by a collider
  // enabled earlier) becomes `best` and lowers `limit`.
  static void Offer(const Proxy& p, std::uint32_t key, const physics::OriginTerms& terms, Vector3 origin,
                    Vector3 dir, float& limit, Nearest& best);
  // Walks both trees for one prepared ray; the nearest hit's distance ends up in `tMax`.
  void Cast(Vector3 origin, Vector3 dir, float& tMax, int layerMask, bool hitTriggers, Nearest& best) const;
  // What a hit on a proxy reports besides the geometry.
  struct HitRefs {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<Transform> transform;
  };
  HitRefs RefsOf(std::uint32_t id) const;
  static void FillHit(const HitRefs& refs, Vector3 normal, Vector3 origin, Vector3 dir, float distance,
                      RaycastHit& hit);
  bool Excluded(const Proxy& trigger, const Proxy& body) const;
  bool PairOverlaps(Proxy& body, Proxy::Near& n, const Proxy& trigger);
  void FindPairs();
  Collider* Resolve(Handle h, std::uint64_t serial) const;
  void Send(Collider& target, Collider& other, Report kind);
  void DropPairsOf(std::uint64_t serial);

  std::vector<Proxy> proxies_;
  std::vector<Tracked> tracked_;  // parallel to proxies_
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> changed_;  // proxies whose shape parameters changed
  // Proxies whose `fat` changed, that joined, or whose trigger or body role changed since the
  // last pair search.
  std::vector<std::uint32_t> moved_;
  std::uint64_t shapeEpoch_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::int64_t step_ = 0;
  // No member of the dynamic tier that is no body can settle before this step.
  std::int64_t settleDue_ = 0;
  std::uint64_t bodiesGeneration_ = 0;     // bumped by every Rigidbody made or destroyed
  std::uint64_t rigidbodyGeneration_ = 0;  // bodiesGeneration_ when bodies were last looked up
  std::uint64_t lastProbe_ = 0;
  // Touched before each sync check: transform stamps come from one counter, so when the probe's
  // stamp is exactly one past its previous one, no transform anywhere has changed in between.
  Transform probe_;
  bool staticDirty_ = false, dynamicDirty_ = false;
  bool dynamicMoved_ = false;  // dynamic tree members changed shape: refit unless rebuilt
  bool autoSync_ = true, hitTriggers_ = true;
  bool stepCaches_ = true;
  bool reporting_ = false;

  physics::Bvh staticTree_, dynamicTree_;
  std::vector<physics::Aabb> buildBoxes_;  // build scratch
  std::vector<std::uint32_t> buildIds_;
  std::vector<Pair> pairs_;                // overlapping at the last step, sorted by (lo, hi)
  std::vector<Pair> found_;                // scratch of the step in progress
  std::vector<Event> events_;
  std::vector<Ref<Behaviour>> receivers_;
  std::vector<Proxy::Receiver> receiverScratch_;
  std::vector<std::uint32_t> overlapScratch_;
  struct FanCandidate {
    std::uint32_t id;               // proxy
    const Proxy* proxy;             // proxies_[id], which stays put while version_ does
    bool ready = false;             // terms worked out (on the first ray that reaches the box)
    bool resolved = false;          // refs looked up (on the first ray that hits it)
    physics::OriginTerms terms;     // of its shape from the fan's origin
    HitRefs refs;
  };
  // One fan's gathering, kept for reuse: it serves later single rays from the same origin with
  // the same reach that stay inside it (a view's edge refinement), as long as nothing in the
  // world has changed since: every change to proxies or trees bumps version_.
  struct KeptFan {
    physics::RayFan fan;
    std::vector<FanCandidate> candidates;  // fan's items, by the slot fan knows them by
    // Candidates within the fan's reach that its filter turned away (masked out, or triggers it
    // ignored), by slot: a later ray with another filter may need them.
    std::vector<std::uint32_t> rejected;
    std::uint64_t version = 0;  // version_ when gathered
    std::uint64_t order = 0;    // when gathered, among the kept fans
    Vector3 origin;
    float reach = 0;
    physics::Aabb bounds;  // origin and end points, unpadded
  };
  // Several, because views draw their fans after every view has looked: one per view of a
  // level is enough.
  static constexpr std::size_t kKeptFans = 8;
  std::array<KeptFan, kKeptFans> fans_;
  std::uint64_t fansGathered_ = 0;
  std::size_t lastServed_ = 0;  // the kept fan that answered the last single ray
  std::uint64_t version_ = 1;
  std::uint64_t newestFan_ = 0;  // version_ when the last fan was gathered
  KeptFan* FanServing(Vector3 origin, Vector3 dir, float maxDistance);
  KeptFan& FanSlot(Vector3 origin, float maxDistance, const physics::Aabb& bounds);
  void CastInFan(KeptFan& f, Vector3 origin, Vector3 dir, float& tMax, int layerMask, bool hitTriggers,
                 Nearest& best) const;
  const HitRefs& FanRefs(KeptFan& f, std::uint32_t slot) const;
  struct FanRay {
    Vector3 dir;  // unit
    bool valid = false;
  };
  std::vector<FanRay> fanRays_;  // RaycastFan's prepared rays
  Stats stats_;
};

}  // namespace engine
