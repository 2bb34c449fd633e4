// The frame passes call each behaviour through lists kept per pass and flags kept per object;
// these cases change the scene under them mid-frame and check the calls are those a full walk
// of the hierarchy would give.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Log {
  std::vector<std::string> lines;
};

// Declares Update only: the other passes must still skip it without a call, and Update reach it.
class UpdateOnly : public Behaviour {
 public:
  Log* log = nullptr;
  std::string id;
  void Start() override { log->lines.push_back(id + ".Start"); }
  void Update() override { log->lines.push_back(id + ".Update"); }
};

// Declares LateUpdate through a base between it and Behaviour.
class LateBase : public Behaviour {
 public:
  Log* log = nullptr;
  void LateUpdate() override { log->lines.push_back(gameObject().name() + ".LateUpdate"); }
};
class LateDerived : public LateBase {};

// Destroys, disables or deactivates others from inside its own Update.
class Meddler : public Behaviour {
 public:
  Log* log = nullptr;
  std::function<void()> act;
  void Update() override {
    log->lines.push_back("Meddler.Update");
    if (act) act();
    act = nullptr;
  }
};

class Passes : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = engine.scene();
  Log log;
  UpdateOnly& Add(const std::string& name, Transform* parent = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    auto& b = go.AddComponent<UpdateOnly>();
    b.log = &log;
    b.id = name;
    return b;
  }
};

TEST(BehaviourPasses, TypesDeclareTheirOwnPasses) {
  EXPECT_EQ(Behaviour::PassesOf<UpdateOnly>(), Behaviour::kUpdatePass);
  EXPECT_EQ(Behaviour::PassesOf<LateDerived>(), Behaviour::kLateUpdatePass);
  EXPECT_EQ(Behaviour::PassesOf<Behaviour>(), 0);
}

TEST_F(Passes, EachPassReachesWhatDeclaresIt) {
  Add("A");
  GameObject& late = scene.CreateGameObject("L");
  late.AddComponent<LateDerived>().log = &log;
  // A behaviour added as a bare pointer cannot say what it declares: it gets every pass.
  late.AddComponent(std::unique_ptr<Component>(new UpdateOnly()));
  static_cast<UpdateOnly&>(*late.components().back()).log = &log;
  static_cast<UpdateOnly&>(*late.components().back()).id = "Bare";
  engine.Tick(0.02f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"A.Start", "Bare.Start", "A.Update", "Bare.Update", "L.LateUpdate"}));
}

TEST_F(Passes, ChangesDuringAPassTakeEffectAsAWalkWouldSee) {
  Meddler& m = scene.CreateGameObject("M").AddComponent<Meddler>();
  m.log = &log;
  UpdateOnly& gone = Add("Gone");
  UpdateOnly& off = Add("Off");
  GameObject& parent = scene.CreateGameObject("Parent");
  UpdateOnly& child = Add("Child", &parent.transform());
  Add("Kept");
  engine.Tick(0.02f);  // everything starts
  log.lines.clear();
  m.act = [&] {
    scene.DestroyImmediate(&gone.gameObject());
    off.SetEnabled(false);
    parent.SetActive(false);
    Add("New");  // waits for the next pass, after its Start
  };
  engine.Tick(0.02f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Meddler.Update", "Kept.Update"}));
  log.lines.clear();
  (void)child;
  parent.SetActive(true);
  off.SetEnabled(true);
  engine.Tick(0.02f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"New.Start", "Meddler.Update", "Off.Update", "Child.Update",
                                                 "Kept.Update", "New.Update"}));
}

TEST_F(Passes, ActiveInHierarchyFollowsParentsAndMoves) {
  GameObject& a = scene.CreateGameObject("A");
  GameObject& b = scene.CreateGameObject("B", &a.transform());
  GameObject& c = scene.CreateGameObject("C", &b.transform());
  GameObject& other = scene.CreateGameObject("Other");
  other.SetActive(false);
  UpdateOnly& onC = c.AddComponent<UpdateOnly>();
  onC.log = &log;
  onC.id.assign(1, 'C');  // not = "C": GCC 12 misreports that under -O3 (-Wrestrict)
  struct Case {
    const char* what;
    std::function<void()> act;
    bool b, c;
  };
  std::vector<Case> cases = {
      {"root off", [&] { a.SetActive(false); }, false, false},
      {"middle off under an inactive root", [&] { b.SetActive(false); }, false, false},
      {"root on, middle still off", [&] { a.SetActive(true); }, false, false},
      {"middle on", [&] { b.SetActive(true); }, true, true},
      {"moved under an inactive parent", [&] { b.transform().SetParent(&other.transform()); }, false, false},
      {"that parent on", [&] { other.SetActive(true); }, true, true},
      {"moved to the root", [&] { b.transform().SetParent(nullptr); }, true, true},
      {"created under an inactive object", [&] { other.SetActive(false); }, true, true},
  };
  for (const Case& k : cases) {
    k.act();
    EXPECT_EQ(b.activeInHierarchy(), k.b) << k.what;
    EXPECT_EQ(c.activeInHierarchy(), k.c) << k.what;
    EXPECT_EQ(onC.isActiveAndEnabled(), k.c) << k.what;
  }
  GameObject& late = scene.CreateGameObject("Late", &other.transform());
  EXPECT_FALSE(late.activeInHierarchy());
  // A Start that was due while the object was inactive comes once it is active again.
  log.lines.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"C.Start", "C.Update"}));
}

}  // namespace
