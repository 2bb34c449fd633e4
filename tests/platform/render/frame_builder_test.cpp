/*
 * Builds small scenes by hand, runs the frame builder over them and inspects the draw lists it
 * fills, without drawing anything. Primitives end up as batches that point into one shared
 * instance array, split into opaque and translucent. Run-time meshes, lines and canvas widgets go
 * to lists of their own. The fixture reuses the same lists for repeated builds, so a test can also
 * check that old entries vanish and that storage is kept.
 */
#include "platform/render/frame_builder.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Vector3;

// Each call makes a new material object, and a batch is tied to its material by address. Boxes
// meant to share a batch must be given the same pointer, not just the same colour.
std::shared_ptr<engine::Material> Look(float r, float g, float b, float a = 1) {
  auto m = std::make_shared<engine::Material>();
  m->color = {r, g, b, a};
  return m;
}

// A camera at the origin looking down +z and a builder over the shipped sprites.
struct SceneFixture : ::testing::Test {
  engine::Engine engine;
  // Must stay above the builder: members are constructed in the order they are declared, and the
  // builder is given this atlas.
  platform::SpriteAtlas sprites;
  platform::FrameBuilder builder{sprites, platform::BakedFont()};
  platform::DrawLists lists;

  SceneFixture() {
    sprites.Load(std::string(LD_ASSETS_DIR) + "/Sprites");
    engine::GameObject& cam = engine.scene().CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    builder.options.fadeOccluders = false;  // the ghost test turns it back on
  }
  engine::GameObject& Box(const char* name, Vector3 at, std::shared_ptr<engine::Material> m,
                          engine::PrimitiveShape shape = engine::PrimitiveShape::Box) {
    engine::GameObject& go = engine.scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    auto& p = go.AddComponent<engine::Primitive>();
    p.shape = shape;
    p.material = std::move(m);
    return go;
  }
  void Build() { builder.Build(engine.scene(), 540, 960, lists); }
};

TEST_F(SceneFixture, ShapesOfOneMaterialShareOneBatch) {
  auto grey = Look(0.5f, 0.5f, 0.5f), red = Look(1, 0, 0);
  Box("a", {0, 0, 10}, grey);
  Box("b", {1, 0, 10}, grey);
  Box("c", {2, 0, 10}, red);
  Box("d", {3, 0, 10}, grey, engine::PrimitiveShape::Sphere);
  engine::GameObject& hidden = Box("e", {4, 0, 10}, grey);
  hidden.SetActive(false);
  Build();
  ASSERT_TRUE(lists.camera.valid);
  ASSERT_EQ(lists.opaque.size(), 3u);
  int boxesGrey = 0;
  // Four visible shapes make three batches: two grey boxes, one red box and one grey sphere. Shape
  // and material together pick the batch, and the inactive fifth box adds no instance.
  for (const auto& b : lists.opaque)
    if (b.shape == 0 && b.material == grey.get()) boxesGrey = b.count;
  EXPECT_EQ(boxesGrey, 2);
  EXPECT_EQ(lists.instances.size(), 4u);
  // The colour travels with each instance.
  for (const auto& b : lists.opaque) {
    // A batch holds a start index and a count, so its colours are looked up in the shared instance
    // array from that index.
    if (b.material == red.get()) {
      EXPECT_EQ(lists.instances[static_cast<std::size_t>(b.first)].color[0], 1.0f);
    }
  }
}

TEST_F(SceneFixture, TranslucentBatchesComeBackToFront) {
  auto nearGlass = Look(0, 0, 1, 0.5f), farGlass = Look(0, 1, 0, 0.5f);
  // The near box is created first, so the expected order can come only from sorting by distance
  // and not from creation order. Alpha 0.5 is what puts both in the translucent list.
  Box("near", {0, 0, 5}, nearGlass);
  Box("far", {0, 0, 40}, farGlass);
  Build();
  ASSERT_EQ(lists.translucent.size(), 2u);
  EXPECT_EQ(lists.translucent[0].material, farGlass.get());
  EXPECT_EQ(lists.translucent[1].material, nearGlass.get());
  EXPECT_TRUE(lists.opaque.empty());
}

TEST_F(SceneFixture, AShapeBetweenCameraAndViewPointIsAGhost) {
  auto wall = Look(0.4f, 0.4f, 0.4f);
  engine::GameObject& w = Box("wall", {0, 0, 4}, wall);
  // Wide enough to cover the view at distance 4. Its material is opaque, so the low alpha found
  // below comes from the fading and not from the material.
  w.GetComponent<engine::Primitive>()->size = {20, 20, 0.5f};
  Box("behind", {0, 0, 12.9f}, Look(1, 1, 1));  // what the camera looks at stays solid
  builder.options.fadeOccluders = true;
  Build();
  ASSERT_EQ(lists.translucent.size(), 1u);
  EXPECT_LT(lists.instances[static_cast<std::size_t>(lists.translucent[0].first)].color[3], 0.5f);
  // Building the same scene again shows that fading is decided anew for each build and leaves no
  // mark on the wall or in the lists.
  builder.options.fadeOccluders = false;
  Build();
  EXPECT_TRUE(lists.translucent.empty());
}

TEST_F(SceneFixture, RunTimeMeshesAndLinesAreListed) {
  engine::GameObject& fan = engine.scene().CreateGameObject("Fan");
  fan.transform().SetPosition({0, 0, 10});
  auto mesh = fan.AddComponent<engine::MeshFilter>().mesh();
  mesh->SetVertices({{0, 0, 0}, {1, 0, 1}, {-1, 0, 1}});
  mesh->SetTriangles({0, 1, 2});
  fan.AddComponent<engine::MeshRenderer>().SetSharedMaterial(Look(1, 1, 0, 0.4f));
  engine::GameObject& empty = engine.scene().CreateGameObject("EmptyFan");
  // A filter without triangles must be passed over, which is why a single mesh is expected
  // although two renderers exist.
  empty.AddComponent<engine::MeshFilter>();
  empty.AddComponent<engine::MeshRenderer>();

  engine::GameObject& beam = engine.scene().CreateGameObject("Beam");
  auto& line = beam.AddComponent<engine::LineRenderer>();
  line.SetPositions({{0, 0, 10}, {0, 5, 10}, {5, 5, 10}});
  Build();
  ASSERT_EQ(lists.meshes.size(), 1u);
  EXPECT_TRUE(lists.meshes[0].translucent);
  // The matrix is stored column by column, so index 14 is column 3, row 2.
  EXPECT_EQ(lists.meshes[0].look.model[14], 10.0f);  // z of the translation column
  // Two segments, four vertices each.
  EXPECT_EQ(lists.world.size(), 8u);
}

TEST_F(SceneFixture, CanvasWidgetsBecomeScreenQuadsInHierarchyOrder) {
  engine::UI::SetScreenSize(1080, 1920);
  engine::GameObject& canvas = engine.scene().CreateGameObject("Canvas");
  canvas.AddComponent<engine::RectTransform>().sizeDelta = {1080, 1920};
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& panel = engine.scene().CreateGameObject("Panel", &canvas.transform());
  panel.AddComponent<engine::RectTransform>().sizeDelta = {200, 100};
  panel.AddComponent<engine::Image>().color = {1, 0, 0, 1};
  engine::GameObject& label = engine.scene().CreateGameObject("Label", &panel.transform());
  auto& rt = label.AddComponent<engine::RectTransform>();
  // Anchors at opposite corners with no size difference stretch the label over the whole panel, so
  // text centred in it is centred in the panel too.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  auto& text = label.AddComponent<engine::Text>();
  text.text = "Hi you";
  text.fontSize = 40;
  text.alignment = engine::TextAnchor::MiddleCenter;
  engine::GameObject& off = engine.scene().CreateGameObject("Off", &canvas.transform());
  off.AddComponent<engine::RectTransform>();
  off.AddComponent<engine::Image>();
  // The widget has an image and would add a quad if inactive objects were not skipped.
  off.SetActive(false);
  Build();
  // The panel, then five glyphs (the space draws nothing).
  ASSERT_EQ(lists.screen.size(), 4u * 6u);
  // Positions are in the 1080 by 1920 units of the UI, not the 540 by 960 passed to the build. The
  // panel is centred, so it starts at 540 - 100 = 440 across and 960 - 50 = 910 in the other
  // direction.
  EXPECT_FLOAT_EQ(lists.screen[0].pos[0], 440.0f);
  EXPECT_FLOAT_EQ(lists.screen[0].pos[1], 910.0f);
  EXPECT_EQ(lists.screen[0].color[0], 255);
  // Vertex 4 begins the second quad. Text mode there means the label follows its parent's image
  // and so is drawn over it.
  EXPECT_EQ(static_cast<int>(lists.screen[4].mode), static_cast<int>(platform::QuadMode::Text));
  // The centred line sits inside the panel.
  for (std::size_t i = 4; i < lists.screen.size(); ++i) {
    EXPECT_GT(lists.screen[i].pos[0], 440.0f);
    EXPECT_LT(lists.screen[i].pos[0], 640.0f);
  }
}

TEST_F(SceneFixture, NoCameraDrawsOnlyTheCanvas) {
  // Removed at once rather than at the end of a frame, because no frame is ticked before the
  // build.
  engine.scene().DestroyImmediate(engine::Camera::main().Get());
  Box("a", {0, 0, 10}, Look(1, 1, 1));
  Build();
  EXPECT_FALSE(lists.camera.valid);
  EXPECT_TRUE(lists.opaque.empty());
}

TEST_F(SceneFixture, ASteadySceneAllocatesNoNewStorage) {
  // Every box gets its own material, so nothing is merged into a shared batch.
  for (int i = 0; i < 20; ++i) Box("b", {static_cast<float>(i), 0, 10}, Look(0.2f, 0.2f, 0.2f));
  Build();
  const auto* instances = lists.instances.data();
  const auto capacity = lists.instances.capacity();
  for (int i = 0; i < 5; ++i) Build();
  // An unchanged address as well as capacity means the array was refilled in place. Equal capacity
  // alone could also come from a fresh array of the same size.
  EXPECT_EQ(lists.instances.data(), instances);
  EXPECT_EQ(lists.instances.capacity(), capacity);
}

}  // namespace
