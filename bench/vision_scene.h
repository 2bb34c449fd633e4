#pragma once
// The guard-vision scene of the physics benchmarks, native and web: a 200-unit corridor along x
// with walls, crates, pillars and trigger volumes (500 static colliders: 400 boxes, 100
// capsules), 8 runners with character controllers, and 8 guards whose view fans cast 90 rays of
// 15 units each.
//
// Building it checks every ray of the batch against a brute-force test over all colliders and
// aborts on any difference above 0.1 mm, so the timed numbers are for exact answers.
#include <array>
#include <span>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace bench {

// The guard-vision budget's name, by which the web figure finds its native one.
inline constexpr char kVisionFigure[] = "guard vision, 720 rays over 516 colliders";

class VisionScene {
 public:
  static constexpr int kGuards = 8, kRaysPerFan = 90, kOverlaps = 50, kRunners = 8;

  VisionScene();

  int CastAll();            // the 720 rays through the physics queries, one Raycast each; their hits
  int CastFans();           // the same as the guards cast them, one fan query per guard
  int CastAllBruteForce();  // the same against every collider in turn
  int OverlapAll();         // 50 sphere overlaps of radius 5; the colliders found
  void MoveRunners(float dx);
  void Step();

  int hits() const { return hits_; }
  int rays() const { return static_cast<int>(rays_.size()); }
  int colliders() const { return static_cast<int>(colliders_.size()); }
  double worstDifference() const { return worst_; }  // largest distance difference, world units
  long triggerReports() const { return reports_; }
  engine::PhysicsWorld::Stats stats() const;

 private:
  struct Ray {
    engine::Vector3 origin, direction;
  };
  std::vector<engine::GameObject*> AllObjects();
  bool BruteForce(const Ray& r, engine::RaycastHit& best);
  void Verify();

  engine::Engine engine_;
  std::vector<engine::Transform*> runners_;
  std::vector<Ray> rays_;
  std::vector<engine::Vector3> directions_;  // of rays_, for the fan queries
  std::array<engine::RaycastHit, kRaysPerFan> fanHits_;
  std::vector<engine::Vector3> spheres_;
  std::vector<engine::Collider*> colliders_;
  std::array<engine::Ref<engine::Collider>, 32> buffer_;
  int hits_ = 0;
  double worst_ = 0;
  long reports_ = 0;  // trigger enter/stay/exit calls, counted by the trigger volumes
};

}  // namespace bench
