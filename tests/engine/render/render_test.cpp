/*
 * Tests the render components through what can be read back from them, without drawing anything.
 * Mesh tests build view fans with one shared helper and check normals, bounds, refused input and
 * builds that are put off until the first read. Component tests create objects in the fixture's
 * scene and move time forward with engine ticks. The last tests go through the asset path: they
 * parse materials from JSON, and load a template from a temporary folder to see that its fields
 * arrive in the components. Warnings are counted in a log sink that outlives a single test, so the
 * fixture empties it first.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vector.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive.h"
#include "engine/render/register.h"

using namespace engine;

namespace {
using test_support::ExpectNear;

// A view fan as the sectors build it: origin, then points by increasing heading, triangles
// (0, k + 1, k + 2).
void BuildFan(Mesh& m, int rays, float spread, bool reversed) {
  std::vector<Vector3> v{Vector3::zero()};
  std::vector<int> t;
  for (int i = 0; i < rays; ++i) {
    // Headings run from -spread / 2 to +spread / 2, both included: 91 rays over 90 degrees stand 1
    // degree apart, from -45 to 45. At least two rays are needed, since one would divide zero by
    // zero.
    float a = (-spread / 2 + spread * static_cast<float>(i) / static_cast<float>(rays - 1)) * Mathf::Deg2Rad;
    v.push_back({3 * std::sin(a), 0, 3 * std::cos(a)});
  }
  for (int k = 0; k + 1 < rays; ++k) {
    t.push_back(0);
    // Swapping the last two corners turns the winding round and with it the side the normals point
    // to.
    t.push_back(reversed ? k + 2 : k + 1);
    t.push_back(reversed ? k + 1 : k + 2);
  }
  m.Clear();
  // The vertices go in before the triangles, because indices are checked against the vertices the
  // mesh has at that moment and a bad list is refused.
  m.SetVertices(v);
  m.SetTriangles(t);
  m.RecalculateNormals();
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::Sink().Clear(); }
  Engine engine;
  // Bound to the engine declared above it, so the two members must keep this order.
  Scene& scene = engine.scene();
};

}  // namespace

TEST_F(RenderTest, FlatFanNormalsFaceUpAndFollowTheWinding) {
  struct Case {
    int rays;
    float spread;
    bool reversed;
    Vector3 normal;
  };
  const Case cases[] = {{3, 10, false, {0, 1, 0}}, {91, 90, false, {0, 1, 0}}, {91, 90, true, {0, -1, 0}},
                        {361, 359, false, {0, 1, 0}}};
  for (const Case& c : cases) {
    Mesh m("View Mesh");
    BuildFan(m, c.rays, c.spread, c.reversed);
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    for (const Vector3& n : m.normals()) ExpectNear(n, c.normal, 1e-5f, std::to_string(c.rays) + " rays");
    // An odd number of rays puts the middle one at heading 0, where z is exactly the radius of 3.
    // All the cases have an odd count.
    EXPECT_NEAR(m.bounds().max().z, 3, 1e-4f);
    EXPECT_NEAR(m.bounds().center.y, 0, 1e-6f);
  }
}

TEST_F(RenderTest, NormalsOfUnusedOrDegenerateVerticesAreUpNotNaN) {
  Mesh m;
  // Vertex 3 is on no triangle; triangle (4, 5, 6) has no area.
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  m.SetTriangles({0, 1, 2, 4, 5, 6});
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 7u);
  ExpectNear(m.normals()[0], {0, 1, 0}, 1e-6f);
  // Vertices 4 to 6 lie on one line, so their triangle's cross product is zero and normalising it
  // would give NaN. The tolerance of 0 asks for the exact up vector, not a computed one close to
  // it.
  for (int i : {3, 4, 5, 6}) ExpectNear(m.normals()[static_cast<std::size_t>(i)], {0, 1, 0}, 0, "vertex " + std::to_string(i));
}

TEST_F(RenderTest, BadTriangleListsAreRefusedWithOneWarning) {
  struct Case {
    const char* what;
    std::vector<int> triangles;
  };
  const Case cases[] = {{"index past the vertices", {0, 1, 3}},
                        {"negative index", {0, -1, 2}},
                        {"not a multiple of 3", {0, 1, 2, 0}}};
  for (const Case& c : cases) {
    Debug::Sink().Clear();
    Mesh m("Bad");
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.SetTriangles(c.triangles);
    // The same list is set twice on purpose: the mesh must warn once, not once per call. A new
    // mesh and an emptied sink give each case its own count.
    m.SetTriangles(c.triangles);
    EXPECT_TRUE(m.triangles().empty()) << c.what;
    EXPECT_EQ(Debug::Sink().Count("Mesh 'Bad'"), 1u) << c.what;
    m.RecalculateNormals();  // still safe on the refused data
  }
  // Shrinking the vertices below the triangles drops the triangles rather than keep bad indices.
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  m.SetTriangles({0, 1, 2});
  m.SetVertices({{0, 0, 0}});
  EXPECT_TRUE(m.triangles().empty());
  m.RecalculateNormals();
}

// Normals and bounds are worked out when read; they read as if worked out at once, also when
// the vertices change in between, and arrays handed over read as copies would.
TEST_F(RenderTest, NormalsAndBoundsReadAsIfWorkedOutAtOnce) {
  Mesh copied, handed;
  BuildFan(copied, 7, 120, false);
  std::vector<Vector3> v = copied.vertices();
  std::vector<int> t = copied.triangles();
  handed.SetVertices(std::move(v));
  handed.SetTriangles(std::move(t));
  handed.RecalculateNormals();
  // The standard leaves a moved-from vector in an unspecified state, so being empty here is a
  // promise of the mesh's setters: the caller gets back the storage the new mesh held before.
  EXPECT_TRUE(v.empty() && t.empty()) << "the old storage comes back empty";
  EXPECT_EQ(handed.vertices(), copied.vertices());
  EXPECT_EQ(handed.triangles(), copied.triangles());
  EXPECT_EQ(handed.normals(), copied.normals());
  EXPECT_EQ(handed.bounds().center, copied.bounds().center);
  EXPECT_EQ(handed.bounds().extents, copied.bounds().extents);

  // Tilted after RecalculateNormals: the normals stay those of the flat fan, the bounds follow.
  const std::vector<Vector3> flat = copied.normals();
  Mesh m;
  BuildFan(m, 7, 120, false);
  std::vector<Vector3> tilted = m.vertices();
  for (Vector3& p : tilted) p.y = p.x;
  m.SetVertices(tilted);
  // BuildFan asked for normals but nothing has read them yet. The vertices changed in between, and
  // still the result must belong to the vertices present when RecalculateNormals was called.
  EXPECT_EQ(m.normals(), flat);
  EXPECT_EQ(m.bounds().max().y, m.bounds().max().x);
  m.RecalculateNormals();
  EXPECT_NE(m.normals(), flat);
  // A refused normal list leaves the recalculated ones.
  m.RecalculateNormals();
  // One normal for eight vertices does not fit, so the list is refused and the tilted fan's
  // normals remain.
  m.SetNormals({Vector3::up()});
  EXPECT_EQ(m.normals().size(), m.vertices().size());
  EXPECT_NE(m.normals()[1], Vector3::up());
}

TEST_F(RenderTest, ClearKeepsTheMeshReusableAndBumpsItsVersion) {
  Mesh m;
  BuildFan(m, 5, 40, false);
  const auto v = m.version();
  m.Clear();
  EXPECT_GT(m.version(), v);
  EXPECT_TRUE(m.vertices().empty() && m.triangles().empty() && m.normals().empty());
  EXPECT_EQ(m.bounds().size(), Vector3::zero());
  BuildFan(m, 5, 40, false);
  EXPECT_EQ(m.vertexCount(), 6);
}

// A deferred build runs once, at the first read or edit, and leaves the mesh as building it at
// once would have: an edit made after the deferral applies on top of the built data.
TEST_F(RenderTest, ADeferredBuildRunsOnceAtTheFirstReadOrEdit) {
  auto mesh = std::make_shared<Mesh>();
  int builds = 0;
  auto defer = [&](int rays) {
    // The count of rays is captured by value because the build runs after this lambda has
    // returned. The build itself edits the mesh through BuildFan, and those edits must not start
    // it again.
    mesh->DeferBuild([&, rays] {
      ++builds;
      BuildFan(*mesh, rays, 40, false);
    });
  };
  BuildFan(*mesh, 3, 40, false);
  const auto before = mesh->version();
  defer(4);
  defer(5);  // replaces the pending one
  EXPECT_EQ(builds, 0);
  EXPECT_TRUE(mesh->buildPending());
  // Asking for the version already counts as a read and runs the build, as the next line shows.
  // Six vertices then prove that the five-ray build won.
  EXPECT_GT(mesh->version(), before) << "a renderer sees a new version";
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(mesh->vertexCount(), 6);
  EXPECT_EQ(mesh->normals().size(), 6u);
  EXPECT_EQ(builds, 1) << "built once, however often read";
  EXPECT_FALSE(mesh->buildPending());

  // Triangles indexing the built vertices are accepted: the build ran before the edit.
  defer(5);
  mesh->SetTriangles({0, 5, 4});
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 5, 4}));
  defer(5);
  mesh->Clear();
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(mesh->vertexCount(), 0) << "the clear came last";
  // A triangle list checked against vertices that did not match would have been refused with a
  // warning, which would show up here.
  EXPECT_TRUE(Debug::Sink().Entries().empty()) << "no edit saw stale data";
}

TEST_F(RenderTest, MeshFilterSharesItsMeshWithTheBuilder) {
  GameObject& go = scene.CreateGameObject("Sector");
  MeshFilter& f = go.AddComponent<MeshFilter>();
  EXPECT_EQ(f.sharedMesh(), nullptr);
  auto mesh = std::make_shared<Mesh>("View Mesh");
  f.SetMesh(mesh);
  // The fan is built after the mesh was handed over. The filter still sees its four vertices
  // because both hold the same object, not a copy.
  BuildFan(*mesh, 3, 20, false);
  EXPECT_EQ(f.sharedMesh()->vertexCount(), 4);
  f.SetMesh(nullptr);  // "no mesh": nothing drawn
  EXPECT_EQ(f.sharedMesh(), nullptr);
  EXPECT_NE(f.mesh(), nullptr);  // made on demand
}

TEST_F(RenderTest, LineRendererIgnoresIndicesOutsideItsPositions) {
  GameObject& go = scene.CreateGameObject("Beam");
  LineRenderer& l = go.AddComponent<LineRenderer>();
  l.SetPositionCount(2);
  l.SetPosition(0, {1, 2, 3});
  l.SetPosition(1, {4, 5, 6});
  // The cases are just below the range, just past its end and far outside. Three bad writes and
  // three bad reads together may give only one warning.
  for (int bad : {-1, 2, 1 << 30}) {
    l.SetPosition(bad, {9, 9, 9});
    EXPECT_EQ(l.GetPosition(bad), Vector3::zero());
  }
  EXPECT_EQ(l.positionCount(), 2);
  EXPECT_EQ(l.GetPosition(0), Vector3(1, 2, 3));
  EXPECT_EQ(l.GetPosition(1), Vector3(4, 5, 6));
  EXPECT_EQ(Debug::Sink().Count("LineRenderer on 'Beam'"), 1u);

  l.SetPositionCount(-3);
  EXPECT_EQ(l.positionCount(), 0);
  l.SetPositionCount(1 << 30);
  EXPECT_EQ(l.positionCount(), LineRenderer::kMaxPositions);
}

TEST_F(RenderTest, ParticleSystemStopsAfterItsDurationUnlessLooping) {
  struct Case {
    bool loop;
    bool playingAfter;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    GameObject& go = scene.CreateGameObject("Smoke");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.loop = c.loop;
    ps.duration = 1.0f;
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    for (int i = 0; i < 4; ++i) engine.Tick(0.2f);  // 0.8 s
    EXPECT_TRUE(ps.isPlaying()) << "loop " << c.loop;
    engine.Tick(0.3f);  // 1.1 s
    EXPECT_EQ(ps.isPlaying(), c.playingAfter) << "loop " << c.loop;
    // A looping system wraps its time at the duration: 1.1 s with a duration of 1 leaves 0.1.
    if (c.loop) {
      EXPECT_NEAR(ps.time(), 0.1f, 1e-4f);
    }
    scene.DestroyImmediate(&go);
  }
}

TEST_F(RenderTest, ParticleRestartBySimulateThenPlay) {
  // The effect's SetShow: activate, simulate 0 s with restart, play; the children follow.
  GameObject& go = scene.CreateGameObject("Boom");
  GameObject& child = scene.CreateGameObject("Sparks", &go.transform());
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  ParticleSystem& sparks = child.AddComponent<ParticleSystem>();
  for (ParticleSystem* p : {&ps, &sparks}) {
    p->loop = false;
    p->duration = 0.5f;
  }
  go.SetActive(false);
  go.SetActive(true);  // play on awake
  for (int i = 0; i < 5; ++i) engine.Tick(0.2f);
  ASSERT_FALSE(ps.isPlaying());
  ASSERT_FALSE(sparks.isPlaying());

  // Simulating restarts the system and leaves it paused, so Play is needed to set it going again.
  // The child's time of 0 shows that the restart reached it too.
  ps.Simulate(0, true, true);
  EXPECT_TRUE(ps.isPaused());
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(sparks.time(), 0.0f);
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_TRUE(sparks.isPlaying());
  engine.Tick(0.2f);
  EXPECT_NEAR(ps.time(), 0.2f, 1e-5f);
  ps.Stop(false);
  EXPECT_TRUE(ps.isStopped());
  EXPECT_TRUE(sparks.isPlaying());

  // The restart drops the 0.2 s played before, so the time is 0.3 after this call and 0.4 after
  // the tick, not 0.6.
  ps.Simulate(0.3f, false, true);  // fast-forward, paused there, then resumed
  ps.Play(false);
  engine.Tick(0.1f);
  EXPECT_NEAR(ps.time(), 0.4f, 1e-5f);
  ps.duration = 0;  // a zero duration neither divides by zero nor keeps playing
  engine.Tick(0.1f);
  EXPECT_FALSE(ps.isPlaying());
  // Looping over a zero duration must hold the time at 0, where wrapping by the duration would
  // have nothing to divide by.
  ps.loop = true;
  ps.Play(false);
  engine.Tick(0.1f);
  EXPECT_EQ(ps.time(), 0.0f);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledTaggedCamera) {
  EXPECT_FALSE(Camera::main());
  GameObject& ui = scene.CreateGameObject("UICamera");
  ui.AddComponent<Camera>();
  GameObject& hidden = scene.CreateGameObject("Hidden");
  hidden.SetTag("MainCamera");
  // Deactivated before the camera is added, so that this camera is first enabled further down,
  // after the main one.
  hidden.SetActive(false);
  hidden.AddComponent<Camera>();
  EXPECT_FALSE(Camera::main());  // untagged, and tagged but inactive

  GameObject& main = scene.CreateGameObject("Main Camera");
  main.SetTag("MainCamera");
  Camera& cam = main.AddComponent<Camera>();
  main.transform().SetEulerAngles({30, 45, 0});
  ASSERT_TRUE(Camera::main());
  EXPECT_TRUE(Camera::main() == &cam);
  ExpectNear(Camera::main()->transform().forward(), main.transform().forward(), 0);

  hidden.SetActive(true);
  // Hidden was created first, yet it comes second: what counts is the order in which the cameras
  // were enabled.
  EXPECT_TRUE(Camera::main() == &cam);  // enabled later, so second
  cam.SetEnabled(false);
  EXPECT_EQ(Camera::main()->gameObject().name(), "Hidden");
  scene.DestroyImmediate(&hidden);
  EXPECT_FALSE(Camera::main());
  cam.SetEnabled(true);
  EXPECT_TRUE(Camera::main() == &cam);
  // Tags play no part here, so the untagged UI camera is counted beside the main one; the
  // destroyed one is gone.
  EXPECT_EQ(Camera::allCameras().size(), 2u);
}

TEST_F(RenderTest, MaterialAssetReadsColourAndOptionalEmission) {
  struct Case {
    const char* json;
    Color color;
    bool emission;
  };
  const Case cases[] = {
      {R"({"color": [1, 0, 0, 0.5]})", {1, 0, 0, 0.5f}, false},
      {R"({"name": "Alarm", "color": "#00FF00", "emission": [0.5, 0, 0]})", {0, 1, 0, 1}, true},
      {R"({})", Color::white(), false},
  };
  for (const Case& c : cases) {
    DecodeContext ctx;
    ctx.file = "assets/Materials/X.json";
    auto m = AssetTraits<Material>::Parse(Json::parse(c.json), ctx);
    EXPECT_EQ(m->color, c.color) << c.json;
    EXPECT_EQ(m->hasEmission, c.emission) << c.json;
  }
  DecodeContext ctx;
  ctx.file = "assets/Materials/Bad.json";
  // An unknown key is an error rather than being ignored, so a misspelt field cannot pass
  // unnoticed. A colour of two numbers is refused as well.
  EXPECT_THROW(AssetTraits<Material>::Parse(Json::parse(R"({"colour": [1, 1, 1]})"), ctx), TemplateError);
  EXPECT_THROW(AssetTraits<Material>::Parse(Json::parse(R"({"color": [1, 1]})"), ctx), TemplateError);
}

TEST_F(RenderTest, TemplatesSetEveryRegisteredField) {
  RegisterRenderTypes(TypeRegistry::Instance());
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ld_render_test_" + std::to_string(stamp));
  std::filesystem::create_directories(dir / "Materials");
  std::filesystem::create_directories(dir / "Role");
  // The temporary stream closes at the end of the statement, so the file is fully written before
  // anything loads it.
  std::ofstream(dir / "Materials" / "Alarm.json") << R"({"color": [1, 0, 0, 0.4], "emission": [1, 0, 0]})";
  std::ofstream(dir / "Role" / "Props.json") << R"({"name": "Props", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 300,
       "backgroundColor": [0, 0, 0], "orthographic": false, "orthographicSize": 3, "depth": 1},
      {"type": "MeshFilter"},
      {"type": "MeshRenderer", "sharedMaterial": "Materials/Alarm", "enabled": false},
      {"type": "Primitive", "shape": "capsule", "size": [0.5, 2, 0.5], "center": [0, 1, 0], "material": "Materials/Alarm"},
      {"type": "LineRenderer", "positions": [[0, 5, 0], [0, 0, 0]], "useWorldSpace": true, "loop": false,
       "startWidth": 0.5, "endWidth": 2, "startColor": [1, 1, 0.5], "endColor": [1, 1, 1, 0], "material": "Materials/Alarm"},
      {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": true, "startColor": [1, 1, 1],
       "startSize": 0.3, "startLifetime": 1, "startSpeed": 2, "rate": 40, "material": "Materials/Alarm"}]})";
  Application::SetAssetsPath(dir.string());
  // Drops whatever was cached before, so that the load below reads the files just written.
  Resources::ClearCache();
  Ref<GameObject> go = Instantiate(Resources::Load("Role/Props"));
  // Everything has been read by now, so the folder can go before the first ASSERT; a failure there
  // would otherwise return early and leave it on disk.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(go);

  auto alarm = go->GetComponent<MeshRenderer>()->sharedMaterial();
  ASSERT_TRUE(alarm);
  EXPECT_FLOAT_EQ(alarm->color.a, 0.4f);
  EXPECT_TRUE(alarm->hasEmission);
  EXPECT_FALSE(go->GetComponent<MeshRenderer>()->enabled());

  Ref<Camera> cam = go->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 300);
  EXPECT_FLOAT_EQ(cam->depth, 1);
  EXPECT_TRUE(Camera::main() == cam);

  Ref<Primitive> prim = go->GetComponent<Primitive>();
  EXPECT_EQ(prim->shape, PrimitiveShape::Capsule);
  EXPECT_EQ(prim->size, Vector3(0.5f, 2, 0.5f));
  EXPECT_EQ(prim->material, alarm);  // one shared asset

  Ref<LineRenderer> line = go->GetComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(0), Vector3(0, 5, 0));
  EXPECT_FLOAT_EQ(line->endWidth, 2);
  EXPECT_FLOAT_EQ(line->endColor.a, 0);

  Ref<ParticleSystem> ps = go->GetComponent<ParticleSystem>();
  EXPECT_FLOAT_EQ(ps->duration, 2);
  EXPECT_FALSE(ps->loop);
  EXPECT_FLOAT_EQ(ps->rate, 40);
  EXPECT_TRUE(ps->isPlaying());  // played on awake
}
