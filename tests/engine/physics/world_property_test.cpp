// The accelerated queries must answer exactly as a plain loop over every collider does, on a
// random scene that keeps changing: colliders move, settle, get disabled and come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Builds one random scene, then asks the same random questions of the engine's queries and of a
// plain loop over all_. The scene, the changes and the questions draw from the one rng_, so adding
// or removing a draw anywhere alters everything after it.
class WorldPropertyTest : public PhysicsTest {
 protected:
  Vector3 RandomPoint(float extent, float height) {
    return {rng_.Range(-extent, extent), rng_.Range(-height, height), rng_.Range(-extent, extent)};
  }
  Vector3 RandomEuler() { return {rng_.Range(0.0f, 360.0f), rng_.Range(0.0f, 360.0f), rng_.Range(0.0f, 360.0f)}; }
  Vector3 RandomScale() {
    Vector3 s{rng_.Range(0.3f, 2.5f), rng_.Range(0.3f, 2.5f), rng_.Range(0.3f, 2.5f)};
    // About one scale in eight is mirrored along x, so that negative scales are covered too.
    if (rng_.Range(0, 8) == 0) s.x = -s.x;
    return s;
  }

  void BuildScene(int count) {
    std::vector<Transform*> parents;
    for (int i = 0; i < 10; ++i) {
      GameObject& p = Make(Numbered("Group", i), {RandomPoint(20, 2), RandomEuler(), RandomScale()});
      if (i % 3 == 0) p.AddComponent<Rigidbody>();
      parents.push_back(&p.transform());
    }
    groups_ = parents;
    for (int i = 0; i < count; ++i) {
      Transform* parent = rng_.Range(0, 4) == 0 ? parents[static_cast<std::size_t>(rng_.Range(0, 10))] : nullptr;
      // A parented collider's position is relative to its group, so it gets the small range and
      // stays near the group; free ones spread over the whole area.
      GameObject& go = Make(Numbered("C", i), {RandomPoint(parent ? 3 : 30, 3), RandomEuler(), RandomScale()}, parent);
      go.SetLayer(rng_.Range(0, 4));
      Collider* c = nullptr;
      switch (rng_.Range(0, 4)) {
        case 0: {
          auto& b = go.AddComponent<BoxCollider>();
          b.SetSize({rng_.Range(0.2f, 3.0f), rng_.Range(0.2f, 3.0f), rng_.Range(0.2f, 3.0f)});
          b.SetCenter(RandomPoint(0.5f, 0.5f));
          c = &b;
          break;
        }
        case 1: {
          auto& s = go.AddComponent<SphereCollider>();
          s.SetRadius(rng_.Range(0.2f, 1.5f));
          c = &s;
          break;
        }
        case 2: {
          auto& k = go.AddComponent<CapsuleCollider>();
          k.SetRadius(rng_.Range(0.2f, 1.0f));
          k.SetHeight(rng_.Range(0.5f, 4.0f));
          k.SetDirection(rng_.Range(0, 3));
          c = &k;
          break;
        }
        default: {
          auto& cc = go.AddComponent<CharacterController>();
          cc.SetCenter({0, 1, 0});
          c = &cc;
          break;
        }
      }
      if (rng_.Range(0, 6) == 0) c->SetIsTrigger(true);
      all_.push_back(c);
    }
  }

  // Reference: every collider, one by one, with the same filters as the query.
  bool BruteRaycast(Vector3 o, Vector3 d, float maxDistance, int mask, bool triggers, RaycastHit& best) {
    bool found = false;
    for (Collider* c : all_) {
      // The mask has one bit per layer. A mask of 5 lets layers 0 and 2 through: for layer 2, 5 >>
      // 2 is 1; for layer 1, 5 >> 1 is 2, whose lowest bit is 0.
      if (!c->isActiveAndEnabled() || !((static_cast<unsigned>(mask) >> c->gameObject().layer()) & 1u)) continue;
      if (!triggers && c->isTrigger()) continue;
      RaycastHit h;
      // The strict comparison keeps the first of two equally near colliders in the order of all_.
      // The engine's query may choose the other one, which is why CheckRays accepts a different
      // collider at the same distance.
      if (c->Raycast(o, d, h, maxDistance) && (!found || h.distance < best.distance)) {
        best = h;
        found = true;
      }
    }
    return found;
  }

  void CheckRays(int rays, const char* phase) {
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
      Vector3 o = RandomPoint(35, 4);
      Vector3 d = RandomPoint(1, 0.3f);
      float maxDistance = rng_.Range(1.0f, 40.0f);
      // About a third of the rays are limited to one or two of the four layers that BuildScene
      // hands out; one when both draws agree.
      int mask = rng_.Range(0, 3) == 0 ? (1 << rng_.Range(0, 4)) | (1 << rng_.Range(0, 4)) : Physics::AllLayers;
      bool triggers = rng_.Range(0, 3) != 0;
      auto q = triggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
      RaycastHit expected, got;
      bool e = BruteRaycast(o, d, maxDistance, mask, triggers, expected);
      bool g = Physics::Raycast(o, d, got, maxDistance, mask, q);
      ASSERT_EQ(g, e) << phase << " ray " << i;
      if (!e) continue;
      ++hits;
      ASSERT_NEAR(got.distance, expected.distance, 1e-5f) << phase << " ray " << i;
      // Two colliders can share the nearest point (one touching another); then either is right.
      if (got.collider != expected.collider) {
        RaycastHit own;
        ASSERT_TRUE(got.collider->Raycast(o, d, own, maxDistance));
        EXPECT_NEAR(own.distance, expected.distance, 1e-5f) << phase << " ray " << i;
      }
      EXPECT_NEAR((got.point - expected.point).magnitude(), 0, 1e-4f);
      EXPECT_NEAR((got.normal - expected.normal).magnitude(), 0, 1e-3f);
    }
    // For 1500 rays more than 300 must hit, since two queries that both miss would agree without
    // proving much.
    EXPECT_GT(hits, rays / 5) << phase << ": too few hits to mean anything";
  }

  // Fans of rays from one origin must give every ray exactly what its own Raycast gives, bit for
  // bit: horizontal fans (zero direction components), tilted ones, long and unlimited reaches,
  // a zero direction among the rays, and reaches cut exactly at a hit.
  void CheckFans(int fans, const char* phase) {
    std::vector<Vector3> dirs;
    std::vector<RaycastHit> hits, singles, others;
    for (int f = 0; f < fans; ++f) {
      Vector3 o = RandomPoint(35, 4);
      const int n = rng_.Range(1, 60);
      const float heading = rng_.Range(0.0f, 360.0f), opening = rng_.Range(0.0f, 180.0f);
      const float tilt = f % 3 == 0 ? 0.0f : rng_.Range(-0.5f, 0.5f);
      dirs.clear();
      for (int i = 0; i < n; ++i) {
        // Spreads the rays evenly from heading to heading + opening, both ends included: heading
        // 90, opening 60 and three rays give 90, 120 and 150 degrees. A single ray takes the
        // heading itself, which avoids dividing by zero.
        const float a = (heading + opening * (n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0)) *
                        Mathf::Deg2Rad;
        dirs.push_back({std::sin(a), tilt, std::cos(a)});
      }
      // With a single ray the index is 0, so such a fan consists of the zero direction alone.
      if (f % 7 == 3) dirs[static_cast<std::size_t>(n / 2)] = Vector3::zero();
      float maxDistance = f % 11 == 5 ? Mathf::Infinity : rng_.Range(1.0f, 40.0f);
      const int mask = rng_.Range(0, 3) == 0 ? (1 << rng_.Range(0, 4)) | (1 << rng_.Range(0, 4)) : Physics::AllLayers;
      const auto q = rng_.Range(0, 3) != 0 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
      // A reach equal to the hit distance makes any difference in rounding or in < against <=
      // visible. If the first ray misses, the reach stays as drawn.
      if (f % 5 == 2) {  // the reach ends exactly at the first ray's hit
        RaycastHit first;
        if (Physics::Raycast(o, dirs[0], first, maxDistance, mask, q)) maxDistance = first.distance;
      }
      // Each ray on its own through the trees first, then the fan, then each ray again (now
      // answered from the fan's gathering), also with another filter.
      singles.assign(static_cast<std::size_t>(n), RaycastHit{});
      others.assign(static_cast<std::size_t>(n), RaycastHit{});
      int expectedCount = 0;
      for (std::size_t i = 0; i < dirs.size(); ++i) {
        expectedCount += Physics::Raycast(o, dirs[i], singles[i], maxDistance, mask, q);
        // This filter is the widest one. Repeating it after the fan checks that what was gathered
        // for the fan's own filter does not leak into a query with another.
        Physics::Raycast(o, dirs[i], others[i], maxDistance, Physics::AllLayers, QueryTriggerInteraction::Collide);
      }
      hits.assign(static_cast<std::size_t>(n), RaycastHit{});
      const int count = Physics::RaycastFan(o, dirs, hits, maxDistance, mask, q);
      for (std::size_t i = 0; i < dirs.size(); ++i) {
        RaycastHit again, other;
        Physics::Raycast(o, dirs[i], again, maxDistance, mask, q);
        Physics::Raycast(o, dirs[i], other, maxDistance, Physics::AllLayers, QueryTriggerInteraction::Collide);
        for (const RaycastHit* got : {&hits[i], &again}) ExpectSameHit(*got, singles[i], phase, f, i);
        ExpectSameHit(other, others[i], phase, f, i);
        // A failed ASSERT inside ExpectSameHit only leaves that helper, so the loop has to ask for
        // it and stop here itself.
        if (HasFatalFailure()) return;
      }
      ASSERT_EQ(count, expectedCount) << phase << " fan " << f;
    }
  }

  static void ExpectSameHit(const RaycastHit& got, const RaycastHit& want, const char* phase, int fan, std::size_t ray) {
    ASSERT_EQ(got.collider.Get(), want.collider.Get()) << phase << " fan " << fan << " ray " << ray;
    // When both sides missed there is nothing more to compare, as the remaining fields only matter
    // for a hit.
    if (!want.collider) return;
    ASSERT_EQ(got.distance, want.distance) << phase << " fan " << fan << " ray " << ray;
    ASSERT_EQ(got.point, want.point) << phase << " fan " << fan << " ray " << ray;
    ASSERT_EQ(got.normal, want.normal) << phase << " fan " << fan << " ray " << ray;
    ASSERT_EQ(got.rigidbody.Get(), want.rigidbody.Get()) << phase << " fan " << fan << " ray " << ray;
    ASSERT_EQ(got.transform.Get(), want.transform.Get()) << phase << " fan " << fan << " ray " << ray;
  }

  void CheckOverlaps(int count, const char* phase) {
    for (int i = 0; i < count; ++i) {
      Vector3 c = RandomPoint(30, 3);
      float r = rng_.Range(0.0f, 6.0f);
      std::vector<Collider*> expected;
      // No layer or trigger filter applies here, so the query below, called with its defaults, has
      // to return colliders on every layer and triggers as well.
      for (Collider* col : all_)
        if (col->isActiveAndEnabled() && physics::OverlapSphere(col->ComputeWorldShape(), c, r)) expected.push_back(col);
      std::vector<Collider*> got;
      for (const auto& ref : Physics::OverlapSphere(c, r)) got.push_back(ref.Get());
      // The order of the results is not part of the comparison, so both lists are sorted by
      // address. A collider returned twice would still make them differ.
      std::sort(expected.begin(), expected.end());
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, expected) << phase << " sphere " << i;
    }
  }

  void Shuffle(int moves, int toggles) {
    // Whole groups move (their colliders with them), and a collider changes group, which can
    // put it under a Rigidbody or take it away from one.
    for (int i = 0; i < 2; ++i) groups_[static_cast<std::size_t>(rng_.Range(0, 10))]->Translate(RandomPoint(2, 0.5f), Space::World);
    Collider* moved = all_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(all_.size())))];
    moved->transform().SetParent(rng_.Range(0, 2) == 0 ? nullptr : groups_[static_cast<std::size_t>(rng_.Range(0, 10))]);
    for (int i = 0; i < moves; ++i) {
      Collider* c = all_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(all_.size())))];
      c->transform().Translate(RandomPoint(3, 1), Space::World);
    }
    for (int i = 0; i < toggles; ++i) {
      Collider* c = all_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(all_.size())))];
      // Either switch takes the collider out of the queries. Each flips the present state, so
      // later rounds bring some back, but one that was turned off both ways needs both flipped
      // again.
      if (rng_.Range(0, 2) == 0) c->SetEnabled(!c->enabled());
      else c->gameObject().SetActive(!c->gameObject().activeSelf());
    }
  }

  RandomStream rng_{20240611u};
  // Plain pointers, valid because the tests here move and disable colliders but do not destroy
  // them.
  std::vector<Collider*> all_;
  std::vector<Transform*> groups_;
};

// Every round queries twice: right after Shuffle, when no step has run since the moves, and again
// after stepping. The queries must therefore see changes at once and not only from the next step
// on. The phase text tells in a failure message which of the two it was.
TEST_F(WorldPropertyTest, QueriesMatchBruteForceThroughChanges) {
  BuildScene(400);
  CheckRays(1500, "fresh");
  CheckFans(150, "fresh");
  CheckOverlaps(200, "fresh");
  for (int round = 0; round < 6; ++round) {
    std::string phase = Numbered("round ", round);
    Shuffle(40, 15);
    CheckRays(400, phase.c_str());
    CheckFans(40, phase.c_str());
    CheckOverlaps(60, phase.c_str());
    // Even rounds run one step and odd rounds kSettleSteps, so the queries are checked both soon
    // after a move and when moved colliders have had time to settle.
    Step(round % 2 == 0 ? 1 : PhysicsWorld::kSettleSteps);  // let moved colliders settle back
    CheckRays(400, (phase + " stepped").c_str());
    CheckFans(40, (phase + " stepped").c_str());
  }
  // Makes sure the scene really went through rebuilds; otherwise the rounds would not have tested
  // them.
  EXPECT_GT(world().stats().staticRebuilds, 1);
}

}  // namespace
}  // namespace physics_test
