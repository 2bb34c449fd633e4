#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/expect_vector.h"

#include "engine/core/core.h"

using namespace engine;

namespace {
using test_support::ExpectNear;
class TransformTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = engine.scene();
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return scene.CreateGameObject(name, parent).transform();
  }
};
}  // namespace

TEST_F(TransformTest, WorldAndLocalThroughAScaledRotatedParent) {
  Transform& p = Make("p");
  p.SetPosition({10, 0, 0});
  p.SetEulerAngles({0, 90, 0});
  p.SetLocalScale({2, 2, 2});
  Transform& c = Make("c", &p);
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.position(), {12, 0, 0});
  ExpectNear(p.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  c.SetPosition({10, 4, 0});
  ExpectNear(c.localPosition(), {0, 2, 0});
  c.SetRotation(Quaternion::Euler(0, 180, 0));
  ExpectNear(c.localEulerAngles(), {0, 90, 0}, 2e-3f);
  // Moving the parent moves the child and changes its stamp.
  auto stamp = c.changeStamp();
  p.Translate({0, 0, 1}, Space::World);
  EXPECT_NE(c.changeStamp(), stamp);
  ExpectNear(c.position(), {10, 4, 1});
}

TEST_F(TransformTest, InverseTransformPointsAppendsExactlyWhatEachPointGives) {
  Transform& p = Make("p");
  p.SetPosition({3.7f, -1.25f, 8.1f});
  p.SetEulerAngles({12.5f, 203.3f, -7.75f});
  p.SetLocalScale({0.7f, 1.9f, 0});  // a zero scale inverts to zero, as for one point
  Transform& c = Make("c", &p);
  c.SetLocalEulerAngles({0, 33.3f, 0});
  const std::vector<Vector3> points = {{0, 0, 0}, {1e-7f, -0.0f, 5}, {-123.456f, 7.5f, 0.001f}, {1e6f, -1e6f, 3}};
  std::vector<Vector3> out = {{9, 9, 9}};
  c.InverseTransformPoints(points, out);
  ASSERT_EQ(out.size(), points.size() + 1);
  EXPECT_EQ(out[0], Vector3(9, 9, 9)) << "appended, not replaced";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector3 one = c.InverseTransformPoint(points[i]);
    EXPECT_EQ(std::memcmp(&out[i + 1], &one, sizeof one), 0) << "point " << i;
  }
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
  Transform& p = Make("p");
  p.SetPosition({5, 0, 0});
  Transform& c = Make("c");
  c.SetPosition({1, 1, 1});
  c.SetParent(&p, true);
  ExpectNear(c.position(), {1, 1, 1});
  ExpectNear(c.localPosition(), {-4, 1, 1});
  Transform& d = Make("d");
  d.SetPosition({1, 1, 1});
  d.SetParent(&p, false);
  ExpectNear(d.position(), {6, 1, 1});
  // A cycle is refused.
  p.SetParent(&d);
  EXPECT_EQ(p.parent(), nullptr);
}

TEST_F(TransformTest, ChildrenOrderFindAndGetChild) {
  Transform& root = Make("root");
  Make("Follow", &root);
  Transform& bodies = Make("Bodies", &root);
  Make("Body1", &bodies);
  Make("Body2", &bodies);
  EXPECT_EQ(root.childCount(), 2);
  EXPECT_EQ(root.GetChild(1)->gameObject().name(), "Bodies");
  EXPECT_FALSE(root.GetChild(2));
  EXPECT_FALSE(root.GetChild(-1));
  EXPECT_EQ(root.Find("Bodies/Body2")->gameObject().name(), "Body2");
  EXPECT_FALSE(root.Find("Body1"));  // not a direct child
  EXPECT_EQ(bodies.GetChild(1)->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, TranslateRotateRotateAroundLookAt) {
  Transform& t = Make("t");
  t.SetEulerAngles({0, 90, 0});
  t.Translate({0, 0, 2});  // self space: along its forward (+x)
  ExpectNear(t.position(), {2, 0, 0});
  t.Translate({0, 0, 2}, Space::World);
  ExpectNear(t.position(), {2, 0, 2});
  t.Rotate({0, 90, 0});
  ExpectNear(t.forward(), {0, 0, -1});
  t.SetPosition({1, 0, 0});
  t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(t.position(), {0, 0, -1});
  t.LookAt(Vector3{0, 0, 5});
  ExpectNear(t.forward(), {0, 0, 1});
  // Looking at its own position changes nothing rather than producing NaN.
  t.LookAt(t.position());
  ExpectNear(t.forward(), {0, 0, 1});
}

TEST_F(TransformTest, ZeroScaleParentNeverDividesByZero) {
  Transform& p = Make("p");
  p.SetLocalScale({0, 1, 1});
  Transform& c = Make("c", &p);
  c.SetPosition({3, 2, 1});
  Vector3 lp = c.localPosition();
  EXPECT_TRUE(std::isfinite(lp.x) && std::isfinite(lp.y) && std::isfinite(lp.z));
}

// A move stops where the subtree is already waiting for a new pose; each stamp read in between
// must still move on, and every pose must come out as if each move had gone all the way down.
TEST_F(TransformTest, RepeatedMovesReachWhatWasReadInBetween) {
  Transform& root = Make("root");
  Transform& mid = Make("mid", &root);
  Transform& leaf = Make("leaf", &mid);
  Transform& side = Make("side", &root);
  mid.SetLocalPosition({0, 1, 0});
  leaf.SetLocalPosition({0, 0, 1});
  side.SetLocalPosition({1, 0, 0});
  ExpectNear(leaf.position(), {0, 1, 1});

  root.Translate({1, 0, 0}, Space::World);  // the whole tree waits
  const auto leafStamp = leaf.changeStamp();  // read: leaf, mid and root are up to date again
  const auto sideStamp = side.changeStamp();
  root.Translate({1, 0, 0}, Space::World);
  EXPECT_NE(leaf.changeStamp(), leafStamp);
  EXPECT_NE(side.changeStamp(), sideStamp);
  ExpectNear(leaf.position(), {2, 1, 1});

  // Only the leaf read: the side branch still waits from before, and the next move of the
  // root reaches the leaf through the middle again.
  const auto leafAgain = leaf.changeStamp();
  mid.SetLocalPosition({0, 2, 0});
  root.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_NE(leaf.changeStamp(), leafAgain);
  ExpectNear(leaf.position(), {3, 2, 0}, 1e-5f);
  ExpectNear(side.position(), {2, 0, -1}, 1e-5f);
  ExpectNear(side.rotation().eulerAngles(), {0, 90, 0}, 2e-3f);
  const auto unmoved = side.changeStamp();
  leaf.SetLocalPosition({0, 0, 2});
  EXPECT_EQ(side.changeStamp(), unmoved) << "a move elsewhere leaves the stamp alone";
}

namespace {
// The world pose worked out from the locals all the way up, with the same operations as the
// cached one: any stale piece of a cache shows as a difference in the bits.
struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale{1, 1, 1};
};
Pose FromScratch(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  const Pose p = FromScratch(*t.parent());
  return {p.position + p.rotation * Vector3::Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
          Vector3::Scale(p.scale, t.localScale())};
}
}  // namespace

// Moves, turns, scalings and reparentings anywhere in a tree, with poses and stamps read at
// random in between: every cached pose matches one worked out afresh, and a stamp stays put
// exactly while that pose does.
TEST_F(TransformTest, CachedPosesMatchPosesWorkedOutAfresh) {
  RandomStream rng(4242);
  std::vector<Transform*> all;
  for (int i = 0; i < 12; ++i) {
    Transform* parent = i == 0 ? nullptr : all[static_cast<std::size_t>(rng.Range(0, i))];
    all.push_back(&Make("t", i % 5 == 4 ? nullptr : parent));
  }
  std::vector<std::uint64_t> stamps(all.size());
  std::vector<Pose> seen(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    stamps[i] = all[i]->changeStamp();
    seen[i] = FromScratch(*all[i]);
  }
  auto any = [&] { return all[static_cast<std::size_t>(rng.Range(0, static_cast<int>(all.size())))]; };
  auto near = [&] { return Vector3(rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f)); };
  int turnsSeen = 0;
  for (int step = 0; step < 2000; ++step) {
    Transform* t = any();
    switch (rng.Range(0, 8)) {
      case 0: t->SetLocalPosition(near()); break;
      case 1: t->Translate(near(), rng.Range(0, 2) ? Space::Self : Space::World); break;
      case 2: t->SetPosition(near()); break;
      case 3: t->SetLocalRotation(Quaternion::Euler(near() * 60.0f)); break;
      case 4: t->SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f)}); break;
      case 5: t->SetPositionAndRotation(near(), Quaternion::Euler(near() * 60.0f)); break;
      case 6: {
        Transform* p = rng.Range(0, 4) == 0 ? nullptr : any();
        if (!p || !p->IsChildOf(*t)) t->SetParent(p, rng.Range(0, 2) != 0);
        break;
      }
      default: break;  // reads only
    }
    // Read a few, leaving the rest waiting across later changes.
    for (int r = rng.Range(0, 4); r > 0; --r) {
      const auto i = static_cast<std::size_t>(rng.Range(0, static_cast<int>(all.size())));
      const Transform& u = *all[i];
      const Pose want = FromScratch(u);
      const std::uint64_t stamp = u.changeStamp();
      ASSERT_TRUE(SameBits(u.position(), want.position)) << "step " << step << " transform " << i;
      ASSERT_TRUE(SameBits(u.rotation(), want.rotation)) << "step " << step << " transform " << i;
      ASSERT_TRUE(SameBits(u.lossyScale(), want.scale)) << "step " << step << " transform " << i;
      const bool same = SameBits(want.position, seen[i].position) && SameBits(want.rotation, seen[i].rotation) &&
                        SameBits(want.scale, seen[i].scale);
      if (!same) {
        ASSERT_NE(stamp, stamps[i]) << "step " << step << ": a pose changed under an old stamp";
      }
      turnsSeen += !SameBits(want.rotation, seen[i].rotation);
      stamps[i] = stamp;
      seen[i] = want;
    }
  }
  EXPECT_GT(turnsSeen, 100) << "the play must turn transforms seen before to mean anything";
}
