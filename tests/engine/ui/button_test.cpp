/*
 * Tests how a click reaches a button and what that click then runs. ButtonTest builds a button in
 * code and drives it by object name through UI::Click, by touches fed to the input and ticked
 * through the engine, and by direct calls to the event system or to Press. UiTemplateTest loads
 * menus from JSON and checks the widgets, the handler bindings and the errors that faulty bindings
 * give. Both fixtures share the process-wide type and method registries, which have to be filled
 * before a template is loaded because handler names are checked at load time.
 */
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/outline.h"
#include "engine/ui/register.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_methods.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Handler target whose counter shows how often a binding reached it. Tests put it on a canvas, so
// a button below can find it by walking up its ancestors.
class MenuControl : public Behaviour {
 public:
  int starts = 0;
  void startgame() { ++starts; }
};

// A second handler type, placed on objects that are not ancestors of the button, so it is reached
// through an explicit target or a scene search.
class Counter : public Behaviour {
 public:
  int bumps = 0;
  void bump() { ++bumps; }
};

// Runs ahead of each test of both fixtures, because the lookup test below adds to the shared
// method registry and then clears it. Registering a method name again replaces the earlier entry,
// so repeated calls do not pile up handlers.
void RegisterTestTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  RegisterUiTypes(r);
  r.Component<MenuControl>("MenuControl");
  r.Component<Counter>("Counter");
  UiMethodRegistry& m = UiMethodRegistry::Instance();
  m.Register<MenuControl>("startgame", &MenuControl::startgame);
  m.Register<Counter>("bump", &Counter::bump);
}

// --- buttons built in code ---

class ButtonTest : public UiFixture {
 protected:
  // At 1080 x 1920 one canvas unit is one pixel, so the centred 200 x 100 button covers x 440..640
  // and y 910..1010. The touch points in the tests below rely on this.
  ButtonTest() {
    RegisterTestTypes();
    Canvas::SetScreenSize(1080, 1920);
    // The event system turns fed touches into clicks during a tick; UI::Click and Press are tested
    // apart from it.
    eventSystem = &engine.scene().CreateGameObject("EventSystem").AddComponent<EventSystem>();
    button = &AddButton("Play", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    button->onClick.AddListener([this] { clicks.push_back("Play"); });
  }
  // Widget supplies an Image by default, and that Image is what a touch on the button hits.
  Button& AddButton(const std::string& name, const WidgetLayout& s, GameObject* parent = nullptr) {
    return Widget(name, s, parent).AddComponent<Button>();
  }
  // Press and release go into separate frames, so the event system has to remember the pressed
  // button between ticks. A move is fed only if the release point differs. Every tap uses finger
  // 0.
  void Tap(Vector2 down, Vector2 up) {
    Input::FeedTouchDown(0, down);
    engine.Tick(1.0f / 60.0f);
    if (!(up == down)) Input::FeedTouchMove(0, up);
    Input::FeedTouchUp(0, up);
    engine.Tick(1.0f / 60.0f);
    engine.Tick(1.0f / 60.0f);
  }
  EventSystem* eventSystem = nullptr;
  Button* button = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ButtonTest, ClickByNameHonoursInteractableAndActive) {
  EXPECT_TRUE(UI::Click("Play"));
  EXPECT_EQ(clicks.size(), 1u);
  button->interactable = false;
  EXPECT_FALSE(UI::Click("Play"));
  button->interactable = true;
  button->gameObject().SetActive(false);
  EXPECT_FALSE(UI::Click("Play"));
  button->gameObject().SetActive(true);
  // Disabling the component is a separate case from deactivating its object: here the object stays
  // active and the click must still be refused.
  button->SetEnabled(false);
  EXPECT_FALSE(UI::Click("Play"));
  EXPECT_FALSE(UI::Click("Nothing"));
  // The count is still 1, so the refused clicks not only returned false but ran no listener
  // either.
  EXPECT_EQ(clicks.size(), 1u);
}

// Two objects share the name. A search that stopped at the first match would return false here,
// since that button is not interactable.
TEST_F(ButtonTest, ClickByNameSkipsToTheFirstButtonThatAccepts) {
  button->interactable = false;
  Button& second = AddButton("Play", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
  second.onClick.AddListener([this] { clicks.push_back("second"); });
  EXPECT_TRUE(UI::Click("Play"));
  EXPECT_EQ(clicks, std::vector<std::string>{"second"});
}

TEST_F(ButtonTest, TapsClickWhenPressAndReleaseMeetTheSameButton) {
  // Offset 400 up from the centre, this button covers y 1310..1410 and leaves a gap above the
  // first one, which ends at 1010.
  Button& other = AddButton("Other", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 400}, {200, 100}});
  other.onClick.AddListener([this] { clicks.push_back("Other"); });
  struct Case {
    const char* what;
    Vector2 down, up;
    std::vector<std::string> expected;
  };
  // playEdge is 10 pixels inside the right and top edges of the first button, so sliding there
  // stays on it. field lies on no widget.
  const Vector2 play{540, 960}, playEdge{630, 1000}, otherPos{540, 1360}, field{100, 100};
  const Case cases[] = {
      {"tap", play, play, {"Play"}},
      {"slide within", play, playEdge, {"Play"}},
      {"slide off", play, field, {}},
      {"slide onto", field, play, {}},
      {"slide to another button", play, otherPos, {}},
      {"other", otherPos, otherPos, {"Other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The listeners append to one shared vector, so it is emptied before each case.
    clicks.clear();
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.expected);
  }
}

TEST_F(ButtonTest, CoveredCancelledOrNonInteractableButtonsDoNotClick) {
  // Proves that this point does click when nothing interferes; without it, the empty list checked
  // further down would say nothing.
  Tap({540, 960}, {540, 960});
  ASSERT_EQ(clicks.size(), 1u);
  clicks.clear();

  button->interactable = false;
  Tap({540, 960}, {540, 960});
  button->interactable = true;

  // A cancelled touch ends without a release, so the press is dropped even though the finger never
  // left the button.
  Input::FeedTouchDown(0, {540, 960});
  engine.Tick(1.0f / 60.0f);
  Input::FeedTouchCancel(0);
  engine.Tick(1.0f / 60.0f);
  engine.Tick(1.0f / 60.0f);

  // A panel drawn over the button takes the touch.
  GameObject& cover = Widget("Cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Tap({540, 960}, {540, 960});
  // The cover is hidden again so that the next tap can fail only because of processTouches.
  cover.SetActive(false);

  // With touch processing off, the ticks in Tap dispatch nothing, yet PointerDown and PointerUp
  // still work when called directly.
  eventSystem->processTouches = false;
  Tap({540, 960}, {540, 960});
  EXPECT_TRUE(clicks.empty());

  // The dispatch the front ends may call directly.
  eventSystem->PointerDown(7, {540, 960});
  // The release is 5 pixels away from the press but on the same button, so it counts as a click.
  // The pointer id 7 matches no fed touch.
  eventSystem->PointerUp(7, {545, 965});
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(ButtonTest, AHitOnAChildClicksItsButton) {
  // The last argument leaves out the Image, so the Text added next is the label's only raycast
  // target.
  GameObject& label = Widget("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &button->gameObject(), false);
  label.AddComponent<Text>().text = "PLAY";
  // With the button's own image out of the way the hit can land only on the label, and the click
  // has to be passed up to the parent's Button.
  button->GetComponent<Image>()->raycastTarget = false;
  Tap({540, 960}, {540, 960});
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(ButtonTest, HandlersRunInOrderAndAFailingOneDoesNotStopTheOthers) {
  GameObject& controllerObject = engine.scene().CreateGameObject("Controller");
  Counter& counter = controllerObject.AddComponent<Counter>();
  MenuControl& menu = canvasObject->AddComponent<MenuControl>();
  // Drops the fixture's listener so that indices start at 0 and the throwing listener below is
  // number 1, as the expected log text says.
  button->onClick.RemoveAllListeners();
  // The flag tells whether a target was given. True with an empty reference, as in dangling, is a
  // failure; false means the handler is looked up from the button through its ancestors.
  PersistentCall onTarget{"Counter.bump", true, Ref<GameObject>(controllerObject)};
  PersistentCall onAncestor{"startgame", false, {}};
  PersistentCall dangling{"bump", true, {}};
  PersistentCall unknown{"nobody.home", false, {}};
  // Each working call is placed after a failing one, so a failure that ended the loop would leave
  // a counter at 0.
  button->onClick.persistentCalls = {dangling, onTarget, unknown, onAncestor};
  std::vector<std::string> order;
  button->onClick.AddListener([&] { order.push_back("first"); });
  button->onClick.AddListener([&] {
    // Using an empty Ref throws MissingReference, which Press must catch for this listener alone.
    Ref<Transform> gone;
    gone->SetPosition({});
  });
  button->onClick.AddListener([&] { order.push_back("third"); });

  // Press reports true although three of the seven handlers fail each time. Three presses also
  // show that the failures do not unbind anything.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(button->Press());
  EXPECT_EQ(counter.bumps, 3);
  EXPECT_EQ(menu.starts, 3);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "first", "third", "first", "third"}));
  // Each failing binding is reported once, however often it fails.
  EXPECT_EQ(Debug::Sink().Count("onClick bump"), 1u);
  EXPECT_EQ(Debug::Sink().Count("no handler method 'nobody.home'"), 1u);
  EXPECT_EQ(Debug::Sink().Count("onClick listener 1"), 1u);
}

// The Counter is neither on the button nor on an ancestor, so the binding can reach it only
// through the search of the whole scene.
TEST_F(ButtonTest, TargetlessBindingFallsBackToTheScene) {
  GameObject& elsewhere = engine.scene().CreateGameObject("Elsewhere");
  Counter& counter = elsewhere.AddComponent<Counter>();
  button->onClick.persistentCalls = {PersistentCall{"bump", false, {}}};
  button->Press();
  EXPECT_EQ(counter.bumps, 1);
  elsewhere.SetActive(false);  // the scene search looks at active objects only
  button->Press();
  EXPECT_EQ(counter.bumps, 1);
  EXPECT_TRUE(Debug::Sink().Contains("no active object has a component with handler 'bump'"));
}

// A short name returns one entry for each component type that has such a method, while a qualified
// name returns one entry or none. Empty names and empty method parts match nothing.
TEST_F(ButtonTest, MethodLookupByShortOrQualifiedName) {
  UiMethodRegistry& m = UiMethodRegistry::Instance();
  EXPECT_EQ(m.Lookup("startgame").size(), 1u);
  EXPECT_EQ(m.Lookup("MenuControl.startgame").size(), 1u);
  EXPECT_TRUE(m.Lookup("Counter.startgame").empty());
  EXPECT_TRUE(m.Lookup("").empty());
  EXPECT_TRUE(m.Lookup("MenuControl.").empty());
  m.Register<Counter>("startgame", [](Counter& c) { c.bumps += 10; });
  EXPECT_EQ(m.Lookup("startgame").size(), 2u);
  m.Register<Counter>("startgame", [](Counter& c) { c.bumps += 100; });  // replaces
  ASSERT_EQ(m.Lookup("Counter.startgame").size(), 1u);
  GameObject& go = engine.scene().CreateGameObject("C");
  Counter& c = go.AddComponent<Counter>();
  // Gives 100, not 110: the second registration took the place of the first instead of being added
  // to it.
  m.Lookup("Counter.startgame")[0]->invoke(c);
  EXPECT_EQ(c.bumps, 100);
  // This empties the registry for the whole process; the next fixture fills it again.
  m.Clear();
  EXPECT_TRUE(m.Lookup("startgame").empty());
}

// --- templates ---

class UiTemplateTest : public ::testing::Test {
 protected:
  // Types and methods are registered before any load, since an unknown handler name makes
  // Resources::Load fail. Clearing the cache makes each test read its templates afresh.
  void SetUp() override {
    Debug::Sink().Clear();
    RegisterTestTypes();
    Application::SetAssetsPath(LD_TEST_FIXTURES);
    Resources::ClearCache();
  }
  Engine engine;
};

TEST_F(UiTemplateTest, MenuLoadsWithItsWidgetsAndBoundHandlers) {
  Ref<GameObject> ui = Instantiate(Resources::Load("ui/menu"));
  ASSERT_TRUE(ui);
  // Set after the menu is instantiated, so the hit areas used below must follow a later change of
  // screen size.
  Canvas::SetScreenSize(540, 960);
  Transform& root = ui->transform();
  EXPECT_EQ(ui->GetComponent<Canvas>()->sortingOrder, 2);
  Ref<Image> image = root.Find("StartButton")->gameObject().GetComponent<Image>();
  EXPECT_EQ(image->sprite, "btn_start");
  EXPECT_EQ(image->color, Color(1.0f, 0.8f, 0.0f, 1.0f));
  Ref<Text> label = root.Find("StartButton/Label")->gameObject().GetComponent<Text>();
  EXPECT_EQ(label->text, "START");
  EXPECT_EQ(label->fontSize, 60);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(label->gameObject().GetComponent<Outline>()->effectColor, Color::black());
  Ref<Slider> slider = root.Find("Progress")->gameObject().GetComponent<Slider>();
  EXPECT_EQ(slider->value(), 5.0f);
  EXPECT_EQ(slider->maxValue(), 10.0f);
  // The slider stands at 5 of 10, so the fill's right anchor sits halfway along its parent.
  EXPECT_EQ(root.Find("Progress/Fill")->gameObject().GetComponent<RectTransform>()->anchorMax.x, 0.5f);

  Ref<MenuControl> menu = ui->GetComponent<MenuControl>();
  Ref<Counter> counter = root.Find("Controller")->gameObject().GetComponent<Counter>();
  // One click runs two bindings: one reaches the MenuControl on the root, the other the Counter on
  // the Controller child.
  EXPECT_TRUE(UI::Click("StartButton"));
  EXPECT_EQ(menu->starts, 1);
  EXPECT_EQ(counter->bumps, 1);
  EXPECT_FALSE(UI::Click("RetryButton"));  // not interactable in the template
  EXPECT_EQ(menu->starts, 1);

  // A tap on the label of the start button, at this screen's scale: the button spans
  // x 170..370, y 100..160 on a 540 x 960 screen.
  Input::FeedTouchDown(0, {200, 150});
  engine.Tick(1.0f / 60.0f);
  // Asked while the finger is still down, before the release is fed.
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
  Input::FeedTouchUp(0, {200, 150});
  engine.Tick(1.0f / 60.0f);
  EXPECT_EQ(menu->starts, 2);
  EXPECT_EQ(counter->bumps, 2);
}

// Each faulty template must log its file and the exact place of the fault. Indices in the pointer
// count from 0, so onClick/1 is the second handler.
TEST_F(UiTemplateTest, HandlerBindingFaultsNameTheirJsonPointer) {
  struct Case {
    const char* path;
    bool failsAtLoad;  // else at Instantiate, when object paths resolve
    const char* expected;
  };
  const Case cases[] = {
      {"ui/bad_method", true, "assets/ui/bad_method.json at /children/0/components/2/onClick/1/method: unknown handler method 'Nope.nothing'"},
      {"ui/bad_short", true, "assets/ui/bad_short.json at /children/0/components/2/onClick/0: unknown handler method 'nothing'"},
      {"ui/bad_key", true, "assets/ui/bad_key.json at /children/0/components/2/onClick/0/argument: unknown key"},
      {"ui/bad_list", true, "assets/ui/bad_list.json at /children/0/components/2/onClick: expected a list of handlers"},
      {"ui/bad_target", false, "assets/ui/bad_target.json at /children/0/components/2/onClick/1/target: no object at path '../Missing'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared for each case, so a message left by an earlier template cannot satisfy the check.
    Debug::Sink().Clear();
    std::shared_ptr<const Prefab> prefab = Resources::Load(c.path);
    EXPECT_EQ(prefab == nullptr, c.failsAtLoad);
    if (prefab) {
      // A failed Instantiate must take back whatever it had built, so the object count is compared
      // with the one from before.
      std::size_t before = engine.scene().ObjectCount();
      EXPECT_FALSE(Instantiate(prefab));
      EXPECT_EQ(engine.scene().ObjectCount(), before);
    }
    EXPECT_TRUE(Debug::Sink().Contains(c.expected)) << (Debug::Sink().Entries().empty() ? std::string("(no log)")
                                                                                       : Debug::Sink().Entries().back().text);
  }
}

}  // namespace
