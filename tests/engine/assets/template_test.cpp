/*
 * Builds JSON templates into live scene objects and checks what comes out, from field values and
 * references to the log text of each refusal. The fixture registers two behaviours with the type
 * registry once, then points each test's own engine at an assets folder. A test loads a template
 * with Resources::Load, passes the handle to Instantiate and inspects the returned tree, the
 * g_awake list or the Debug sink. The assets path has to be set and the cache cleared before
 * loading, so tests that need other files write them to a scratch folder and repeat both steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/assets/layers.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"

using namespace engine;

namespace {

// The registry maps member names to these numbers; tests use 7 as a value outside the set.
enum class Mood { Sad = 0, Happy = 1 };

struct TestMarker : Behaviour {
  std::string label;
  Ref<GameObject> back;
  std::vector<std::string>* awakeLog = nullptr;
  void Awake() override;
};

// Records the order of waking across objects. It is global because Instantiate creates the
// components and wakes them before a test can reach one to hand it a log.
std::vector<std::string> g_awake;

struct TestRunner : Behaviour {
  float speed = 0;
  int lives = 0;
  bool alive = false;
  std::string title;
  Mood mood = Mood::Sad;
  Vector3 spawn;
  Color tint;
  Ref<Transform> follow;
  Ref<GameObject> body;
  Ref<TestRunner> self;
  std::vector<Vector3> waypoints;
  std::vector<Ref<GameObject>> bodies;
  Ref<TestMarker> marker;
  std::vector<Mood> moods;
  // Not registered as a field, so a template cannot set it; a true value can only come from Awake.
  bool refsReadyInAwake = false;
  void Awake() override {
    // Awake runs after the whole tree is built and every reference resolved.
    refsReadyInAwake = follow && body && marker;
    g_awake.push_back("TestRunner");
  }
};

void TestMarker::Awake() { g_awake.push_back("TestMarker:" + label); }

class Templates : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests and the extra engines they create
  // work with the same registered types.
  static void SetUpTestSuite() {
    auto& r = TypeRegistry::Instance();
    r.Enum<Mood>({{"Sad", 0}, {"Happy", 1}});
    // Each string is the key a template uses in JSON, a step of the pointer in an error, and the
    // key into ComponentType::fields. A key not listed here, such as "colour", makes Load refuse
    // the template.
    r.Component<TestRunner>("TestRunner")
        .Field("speed", &TestRunner::speed)
        .Field("lives", &TestRunner::lives)
        .Field("alive", &TestRunner::alive)
        .Field("title", &TestRunner::title)
        .Field("mood", &TestRunner::mood)
        .Field("spawn", &TestRunner::spawn)
        .Field("tint", &TestRunner::tint)
        .Field("follow", &TestRunner::follow)
        .Field("body", &TestRunner::body)
        .Field("self", &TestRunner::self)
        .Field("waypoints", &TestRunner::waypoints)
        .Field("bodies", &TestRunner::bodies)
        .Field("marker", &TestRunner::marker)
        .Field("moods", &TestRunner::moods);
    r.Component<TestMarker>("TestMarker").Field("label", &TestMarker::label).Field("back", &TestMarker::back);
  }
  // The engine member already exists when this runs, so the path and cache calls act on it.
  // g_awake outlives a single test and would otherwise carry over the names from the previous one.
  void SetUp() override {
    Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/templates");
    Resources::ClearCache();
    Debug::Sink().Clear();
    g_awake.clear();
  }
  Engine engine;
};

}  // namespace

TEST_F(Templates, BuildsTreeWithEveryFieldKind) {
  auto prefab = Resources::Load("Role/Runner");
  ASSERT_TRUE(prefab);
  GameObject& parent = engine.scene().CreateGameObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  Ref<GameObject> go = Instantiate(prefab, &parent.transform());
  ASSERT_TRUE(go);
  EXPECT_EQ(go->name(), "Runner");
  EXPECT_EQ(go->tag(), "Player");
  EXPECT_EQ(go->layer(), 8);
  // The parent stands at x = 10, so 11 shows that the template's own offset of 1 was kept as a
  // local position under it.
  EXPECT_NEAR(go->transform().position().x, 11, 1e-5f);
  EXPECT_NEAR(go->transform().localEulerAngles().y, 90, 1e-3f);

  Ref<TestRunner> r = go->GetComponent<TestRunner>();
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->speed, 4.5f);
  EXPECT_EQ(r->lives, 3);
  EXPECT_TRUE(r->alive);
  EXPECT_EQ(r->title, "Rex");
  EXPECT_EQ(r->mood, Mood::Happy);
  EXPECT_EQ(r->spawn, Vector3(0, 1, 0));
  // The alpha is a byte scaled to 0..1: 128 / 255 is about 0.502.
  EXPECT_NEAR(r->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(r->follow->gameObject().name(), "Follow");
  EXPECT_EQ(r->body->name(), "Body1");
  EXPECT_TRUE(r->self == r);
  // ASSERT rather than EXPECT on the sizes, since the test would otherwise go on to index
  // bodies[1] in a list that may be too short.
  ASSERT_EQ(r->waypoints.size(), 2u);
  ASSERT_EQ(r->bodies.size(), 2u);
  EXPECT_EQ(r->bodies[1]->name(), "Body2");
  // The label "second" is absent from the wake list below, so this reference leads to a component
  // that has not woken: references resolve to inactive objects too.
  EXPECT_EQ(r->marker->label, "second");
  EXPECT_EQ(r->moods, (std::vector<Mood>{Mood::Sad, Mood::Sad}));
  EXPECT_TRUE(r->refsReadyInAwake);

  // The inactive body did not wake; the nested template did, and "/" in it meant its own root.
  EXPECT_EQ(g_awake, (std::vector<std::string>{"TestRunner", "TestMarker:first", "TestMarker:hat"}));
  Ref<Transform> hat = go->transform().Find("Hat");
  ASSERT_TRUE(hat);
  EXPECT_NEAR(hat->localPosition().y, 3, 1e-6f);
  EXPECT_TRUE(hat->gameObject().GetComponent<TestMarker>()->back == Ref<GameObject>(hat->gameObject()));
  // This marker belongs to the outer template, so its back leads to the runner and not to the hat.
  EXPECT_TRUE(r->marker->back == go);
}

TEST_F(Templates, FieldsReadBackAsShortTexts) {
  // What the developer overlay shows of each registered field, on the runner built above.
  Ref<GameObject> go = Instantiate(Resources::Load("Role/Runner"));
  ASSERT_TRUE(go);
  TestRunner& r = *go->GetComponent<TestRunner>();
  // Four points, one more than a list prints: the expected text has the count, the first three
  // items and then an ellipsis.
  r.waypoints = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}};
  const ComponentType* type = TypeRegistry::Instance().Find("TestRunner");
  ASSERT_NE(type, nullptr);
  // Captures r by reference, so later changes to the runner show up in the next call. The at()
  // lookup throws for a name that was not registered.
  auto show = [&](const char* field) { return type->fields.at(field).show(r); };
  const std::pair<const char*, const char*> cases[] = {
      {"speed", "4.5"},
      {"lives", "3"},
      {"alive", "true"},
      {"title", "\"Rex\""},
      {"mood", "Happy"},
      {"spawn", "(0, 1, 0)"},
      {"follow", "'Follow'"},
      {"body", "'Body1'"},
      {"self", "'Runner'"},
      {"bodies", "[2] 'Body1', 'Body2'"},
      {"waypoints", "[4] (1, 2, 3), (4, 5, 6), (7, 8, 9), ..."},
      {"moods", "[2] Sad, Sad"},
  };
  for (const auto& [field, text] : cases) EXPECT_EQ(show(field), text) << field;
  r.mood = static_cast<Mood>(7);  // not a member: its number
  EXPECT_EQ(show("mood"), "7");
  engine.scene().Destroy(&r.body->transform().gameObject());
  // The check follows a full frame, so a destruction deferred to the end of it has been carried
  // out. The field still holds its reference, which must then read as null and not as the old
  // name.
  engine.Tick(0.02f);
  EXPECT_EQ(show("body"), "null");
}

TEST_F(Templates, InstantiateWithPoseWakesAlreadyPlaced) {
  auto prefab = Resources::Load("Role/Runner");
  // The given pose replaces the root's own: x is 5 and not the template's 1, and the yaw of 90
  // becomes 0.
  Ref<GameObject> go = Instantiate(prefab, Vector3(5, 0, 5), Quaternion::identity());
  ASSERT_TRUE(go);
  EXPECT_NEAR(go->transform().position().x, 5, 1e-5f);
  EXPECT_NEAR(go->transform().eulerAngles().y, 0, 1e-3f);
}

TEST_F(Templates, FaultsNameTheFileAndPointerAndLeaveNothingBehind) {
  struct Case { const char* path; const char* expect; };
  // A message names the file, then the JSON pointer to the bad value, then the reason. A fault of
  // the whole file has the pointer "/".
  const Case cases[] = {
      {"Bad/Dangling", "assets/Bad/Dangling.json at /components/0/follow: no object at path 'Nowhere'"},
      {"Bad/WrongComponent", "assets/Bad/WrongComponent.json at /components/0/marker: object 'A' has no TestMarker"},
      {"Bad/Broken", "assets/Bad/Broken.json at /: not valid JSON"},
      {"Role/Missing", "assets/Role/Missing.json at /: no such resource"},
      {"Role/Loop", "templates nest too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Debug::Sink().Clear();
    // A template can fail after some of its objects exist, so the count is compared with this one
    // to show that a partial tree was removed.
    std::size_t before = engine.scene().ObjectCount();
    auto prefab = Resources::Load(c.path);
    // The prefab is not checked first, so a case passes whether Load or Instantiate refuses it,
    // and Instantiate has to cope with an empty handle.
    Ref<GameObject> go = Instantiate(prefab);
    EXPECT_FALSE(go);
    EXPECT_EQ(engine.scene().ObjectCount(), before);
    EXPECT_TRUE(Debug::Sink().Contains(c.expect)) << (Debug::Sink().Entries().empty() ? "" : Debug::Sink().Entries().front().text);
  }
}

TEST_F(Templates, ValueFaultsAreFoundAtLoadWithTheirPointers) {
  // Written on the fly: each case is one bad value in an otherwise good template.
  struct Case { const char* json; const char* pointer; };
  // Pointers count from zero through nested lists: in [[0,0,0],[1,"x",0]] the text sits at
  // waypoints/1/1, the second number of the second point. 3000000000 is above 2147483647, the
  // largest 32-bit int. Misspelt keys are errors and are not skipped, and an enum number must
  // belong to a registered member.
  const Case cases[] = {
      {R"({"components":[{"type":"Nope"}]})", "/components/0/type: unknown component type 'Nope'"},
      {R"({"components":[{"type":"TestRunner","speed":"fast"}]})", "/components/0/speed: expected a number"},
      {R"({"components":[{"type":"TestRunner","lives":3000000000}]})", "/components/0/lives: integer out of range"},
      {R"({"components":[{"type":"TestRunner","mood":"Angry"}]})", "/components/0/mood: unknown enum member 'Angry'"},
      {R"({"components":[{"type":"TestRunner","mood":7}]})", "/components/0/mood: no enum member has value 7"},
      {R"({"components":[{"type":"TestRunner","spawn":[1,2]}]})", "/components/0/spawn: expected [x, y, z]"},
      {R"({"components":[{"type":"TestRunner","waypoints":[[0,0,0],[1,"x",0]]}]})", "/components/0/waypoints/1/1: expected a number"},
      {R"({"components":[{"type":"TestRunner","colour":1}]})", "/components/0/colour: unknown field 'colour' of TestRunner"},
      {R"({"children":[{"name":"a","layer":"Nope"}]})", "/children/0/layer: unknown layer 'Nope'"},
      {R"({"children":[{"name":"a","posiiton":[0,0,0]}]})", "/children/0/posiiton: unknown key 'posiiton'"},
      {R"({"children":[{"template":"../secret"}]})", "/children/0/template: resource path refused"},
  };
  // A scratch copy of the fixtures, so the source tree is never written to.
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("ld-templates-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id would make the copy fail, as fs::copy
  // does not overwrite files by default.
  fs::remove_all(root);
  fs::copy(std::string(LD_TEST_FIXTURES) + "/templates", root, fs::copy_options::recursive);
  Application::SetAssetsPath(root.string());
  Resources::ClearCache();
  const std::string dir = (root / "Tmp").string();
  fs::create_directories(dir);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].json);
    // A new name for each case keeps a result cached for one from answering for the next.
    std::string name = "case" + std::to_string(i);
    {
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before Load reads it.
      std::ofstream(dir + "/" + name + ".json") << cases[i].json;
    }
    Debug::Sink().Clear();
    EXPECT_FALSE(Resources::Load("Tmp/" + name));
    // The log names the file from "assets/" on, not by the scratch folder it really lies in.
    EXPECT_TRUE(Debug::Sink().Contains(std::string("assets/Tmp/") + name + ".json at " + cases[i].pointer))
        << (Debug::Sink().Entries().empty() ? "(no log)" : Debug::Sink().Entries().back().text);
  }
  fs::remove_all(root);
}

TEST_F(Templates, UnsafeResourcePathsAreRefused) {
  // Covers absolute paths, parent steps, an empty segment, an embedded null, a drive letter, a
  // backslash, an empty path and a home shortcut. The length 6 keeps the null and the x after it;
  // without it the string would end at "Role".
  const std::string bad[] = {"/etc/passwd", "../x", "Role/../../x", "Role//Runner", std::string("Role\0x", 6),
                             "C:/x", "Role\\Runner", "", "~/x"};
  for (const auto& p : bad) EXPECT_FALSE(Resources::IsSafePath(p)) << p;
  EXPECT_TRUE(Resources::IsSafePath("Role/Runner"));
  EXPECT_TRUE(Resources::IsSafePath("Level/Level1"));
  // The length 17 is 11 for Role/Runner, 1 for the null and 5 for .json. Cut at the null, the path
  // would name a template that does load, so the refusal shows that the full string is examined.
  EXPECT_FALSE(Resources::Load(std::string("Role/Runner\0.json", 17)));
  EXPECT_TRUE(Debug::Sink().Contains("resource path refused"));
}

TEST_F(Templates, LayerNamesComeFromTheSettingsAsset) {
  EXPECT_EQ(LayerMask::NameToLayer("Runner"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  // The unknown name adds no bit to the mask, although NameToLayer gives -1 for it: 256 + 512 =
  // 768.
  EXPECT_EQ(LayerMask::GetMask({"Runner", "Obstacle", "Nope"}), (1 << 8) | (1 << 9));
  EXPECT_EQ(LayerMask::LayerToName(9), "Obstacle");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST_F(Templates, ObjectCountsAreBoundedPerInstantiation) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ld-template-counts-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Big");
  // Writes a root with the given number of identical children, so with plain leaves the template
  // builds children + 1 objects.
  auto flat = [](std::size_t children, const std::string& child) {
    std::string s = R"({"name":"Root","children":[)";
    for (std::size_t i = 0; i < children; ++i) s += (i ? "," : "") + child;
    return s + "]}";
  };
  const std::string leaf = R"({"name":"c"})";
  // Each of the 40 instances of Big/Wide builds 501 objects: 20041 in all, from a file of 40 lines.
  std::ofstream(root / "Big/Wide.json") << flat(500, leaf);
  struct Case { const char* name; std::string json; int children; };  // children -1: refused
  // The root counts towards the cap of 16384: 16383 leaves reach it exactly and 16384 leaves make
  // 16385. Nested templates count by what they build, so 30 instances of Big/Wide give 30 * 501 +
  // 1 = 15031 and pass, while 40 do not.
  const Case cases[] = {
      {"AtTheCap", flat(kMaxTemplateObjects - 1, leaf), static_cast<int>(kMaxTemplateObjects - 1)},
      {"OnePastTheCap", flat(kMaxTemplateObjects, leaf), -1},
      {"NestedTemplatesMultiply", flat(40, R"({"template":"Big/Wide"})"), -1},
      {"NestedWithinTheCap", flat(30, R"({"template":"Big/Wide"})"), 30},
  };
  Application::SetAssetsPath(root.string());
  Resources::ClearCache();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(root / "Big" / (std::string(c.name) + ".json")) << c.json;
    Debug::Sink().Clear();
    auto prefab = Resources::Load(std::string("Big/") + c.name);
    // The cap is applied at load, before any object is built.
    EXPECT_EQ(static_cast<bool>(prefab), c.children >= 0);
    EXPECT_EQ(Debug::Sink().Contains("builds more than 16384 objects"), c.children < 0);
    if (c.children >= 0) {
      Ref<GameObject> go = Instantiate(prefab);
      ASSERT_TRUE(go);
      // childCount covers direct children only, so the nested case gives 30 and not 15030.
      EXPECT_EQ(go->transform().childCount(), c.children);
    }
  }
  fs::remove_all(root);
}

TEST_F(Templates, EachInstanceGetsItsOwnValuesAndReferencesInEveryEngine) {
  auto prefab = Resources::Load("Role/Runner");
  ASSERT_TRUE(prefab);
  // ASSERT needs a function returning void, and a failed one leaves only this lambda; the test
  // goes on to its next step.
  auto check = [](const Ref<GameObject>& go) {
    ASSERT_TRUE(go);
    Ref<TestRunner> r = go->GetComponent<TestRunner>();
    EXPECT_EQ(r->title, "Rex");
    EXPECT_EQ(r->waypoints, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(go->layer(), 8);
    // References resolve in the instance's own tree.
    EXPECT_EQ(&r->body->transform().root(), &go->transform());
    EXPECT_TRUE(r->marker->back == go);
    Ref<Transform> hat = go->transform().Find("Hat");
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->gameObject().GetComponent<TestMarker>()->back == Ref<GameObject>(hat->gameObject()));
  };
  Ref<GameObject> first = Instantiate(prefab);
  check(first);
  // A change to one instance's values is not the next instance's.
  first->GetComponent<TestRunner>()->title = "Max";
  first->GetComponent<TestRunner>()->waypoints.clear();
  check(Instantiate(prefab));
  {
    // Another engine builds the same template from its own caches, its first engine still alive.
    Engine other;
    // The path given in SetUp went to the first engine, so the new one needs its own before it can
    // read nested templates.
    Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/templates");
    check(Instantiate(prefab));
    // Only this engine's scene is counted: the single runner tree of six objects, without the
    // instances in the first engine.
    EXPECT_EQ(other.scene().ObjectCount(), 6u);
  }
  // With the other engine gone, the first is current again and must still build from its own path
  // and caches.
  check(Instantiate(prefab));
}

TEST_F(Templates, AFailedPreparationIsNotKeptAndALaterOneReadsTheFilesAgain) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ld-template-prepare-" + std::to_string(::getpid()));
  fs::create_directories(root / "Role");
  fs::create_directories(root / "ProjectSettings");
  // Layer names are read from the settings asset under the assets root, so the scratch folder
  // needs its own copy.
  fs::copy_file(std::string(LD_TEST_FIXTURES) + "/templates/ProjectSettings/Layers.json", root / "ProjectSettings/Layers.json");
  // Replaces the whole nested template, so only the label differs between versions. The file is
  // closed when the statement ends and can be read straight away.
  auto write = [&](const char* label) {
    std::ofstream(root / "Role/Inner.json", std::ios::trunc)
        << R"({"components": [{"type": "TestMarker", "label": ")" << label << R"("}]})";
  };
  std::ofstream(root / "Role/Outer.json") << R"({"name": "Outer", "children": [{"template": "Role/Inner"}]})";
  write("one");
  Application::SetAssetsPath(root.string());
  Resources::ClearCache();
  auto prefab = Resources::Load("Role/Outer");
  ASSERT_TRUE(prefab);
  // Gives the label of the nested marker, or "(none)" when nothing was built, so one comparison
  // covers both outcomes.
  auto label = [](const Ref<GameObject>& go) {
    return go ? go->transform().GetChild(0)->gameObject().GetComponent<TestMarker>()->label : std::string("(none)");
  };
  EXPECT_EQ(label(Instantiate(prefab)), "one");
  {
    // A second engine prepares the template afresh: with the nested file gone it builds nothing
    // and leaves nothing behind; once the file is back the same template builds in full.
    Engine other;
    Application::SetAssetsPath(root.string());
    fs::remove(root / "Role/Inner.json");
    // The handle from the first engine is still good, but the nested file is read when this engine
    // first prepares the template, and it is missing.
    EXPECT_EQ(label(Instantiate(prefab)), "(none)");
    EXPECT_EQ(other.scene().ObjectCount(), 0u);
    EXPECT_TRUE(Debug::Sink().Contains("assets/Role/Inner.json at /: no such resource"));
    write("two");
    // Had the failure been cached, this would still give "(none)".
    EXPECT_EQ(label(Instantiate(prefab)), "two");
  }
  // The first engine keeps its prepared form until its caches are dropped.
  EXPECT_EQ(label(Instantiate(prefab)), "one");
  // The prefab handle survives the clearing; only the prepared form is dropped, so the next
  // Instantiate reads "two" from disk.
  Resources::ClearCache();
  EXPECT_EQ(label(Instantiate(prefab)), "two");
  fs::remove_all(root);
}
