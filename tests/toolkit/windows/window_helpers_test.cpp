// WindowPrefab, WindowSpawner, ButtonAction and CanvasSafeArea.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/scene_test_context.h"
#include "tests/toolkit/windows/window_test_support.h"
#include "toolkit/windows/button_action.h"
#include "toolkit/windows/canvas_safe_area.h"
#include "toolkit/windows/window_prefab.h"
#include "toolkit/windows/window_spawner.h"
#include "toolkit/windows/windows_manager.h"

namespace toolkit::windows {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector2;
using namespace toolkit::windows::testing;

// Stands in for the developers' panel, which registers under this name.
class FakeDebugWindow : public WindowController {
 public:
  // Naming the base makes the inherited window fields known to the type's reflection.
  static void Reflect(platform::TypeBuilder<FakeDebugWindow>& t) { t.Base<WindowController>(); }
};

// Not registered by name, so it can be added from code but not named in the JSON of these tests.
class CountingAction : public ButtonAction {
 public:
  int clicks = 0;
  void OnClick() override { ++clicks; }
};

struct WindowHelpersTest : ::testing::Test {
  // The second entry registers the fake panel under the name "DebugWindow", next to the types the
  // window tests share.
  tether::testing::SceneTestContext ctx{
      {&RegisterTestTypes, [] { platform::TypeRegistry::Global().Add<FakeDebugWindow>("DebugWindow"); }}};
  WindowsManager& Manager() { return *WindowsManager::Instance(); }
};

TEST_F(WindowHelpersTest, WindowPrefabReopensByTemplateNameAndClosesWhatItHolds) {
  AddWindowTemplate("Hint", {.animationTime = 0});
  WindowPrefab slot;
  // The path carries the "Windows/" folder, while the template is registered by AddWindowTemplate
  // under the bare name "Hint"; opening has to reconcile the two.
  slot.prefab = "Windows/Hint";
  EXPECT_EQ(slot.Window(), nullptr);
  slot.Close();  // nothing held yet

  WindowController* first = slot.Open();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(slot.Window(), first);
  int firstClosed = 0;
  first->onWindowClose.AddListener([&] { ++firstClosed; });
  WindowController* second = slot.Open();
  // Opening again closes the window held so far within the same call, before any frame is stepped.
  EXPECT_EQ(firstClosed, 1);
  EXPECT_NE(second, first);
  // A type mismatch shows in the returned pointer alone: the slot still holds a window afterwards,
  // so Close can reach it.
  EXPECT_EQ(slot.OpenAs<CountingWindow>(), nullptr);  // a SimpleWindow, not a CountingWindow
  EXPECT_NE(slot.Window(), nullptr);

  slot.Close();
  // Destruction is deferred even without an animation, so the slot reads null after a frame has
  // passed.
  ctx.Step();
  EXPECT_EQ(slot.Window(), nullptr);
  slot.Close();  // the held window is gone: nothing happens
}

TEST_F(WindowHelpersTest, WindowPrefabReadsFromLevelData) {
  // A minimal reflected owner, so that the slot is read through the same field codec as a struct
  // in level data.
  struct Holder {
    WindowPrefab window;
    static void Reflect(platform::StructBuilder<Holder>& s) { s.Field("window", &Holder::window); }
  };
  platform::ReadContext rc;
  Holder h;
  ASSERT_TRUE(
      platform::FieldCodec<Holder>::Read(nlohmann::json::parse(R"({"window": {"prefab": "Hint"}})"), h, rc));
  // A name without the "Windows/" folder is accepted as it stands.
  EXPECT_EQ(h.window.TemplateName(), "Hint");
}

TEST_F(WindowHelpersTest, SpawnerParentsUnderTheFixedPathOpensAndKeepsTheDebugPanelOnTop) {
  AddWindowTemplate("Joystick", {.type = "CountingWindow", .animationTime = 0});
  // The panel is placed before the spawner runs. A new window would normally become the last child
  // and cover it, so the final IsTopWindow check proves that the order was corrected.
  auto* debug =
      GameObject::Create("Debug", Manager().windowsContainer.Get())->AddComponent<FakeDebugWindow>();
  GameObject* host = ctx.Spawn(R"({"objects": [{"name": "Spawner", "components": [
      {"type": "WindowSpawner", "windowPrefab": "Windows/Joystick"}]}]})");
  auto* spawner = host->GetComponent<WindowSpawner>();
  std::vector<WindowController*> created;
  // The listener must be added before the first step, because that step creates the window and
  // raises the event.
  spawner->OnWindowCreated.Add([&](WindowController* w) { created.push_back(w); });
  ctx.Step();

  ASSERT_EQ(created.size(), 1u);
  auto* window = dynamic_cast<CountingWindow*>(created[0]);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(spawner->CreatedWindow(), window);
  // Exactly one open: neither the manager nor the spawner opens it a second time.
  EXPECT_EQ(window->opens, 1);
  // Root / Canvas / SafeArea / Windows in the shipped manager template.
  platform::Transform* path = &Manager().gameObject().transform();
  // Child indexes from the root: 0 is Canvas, 0 is SafeArea, 1 is Windows. Reordering the children
  // in the manager template breaks this lookup.
  for (int i : {0, 0, 1}) path = path->GetChild(i);
  EXPECT_EQ(window->gameObject().transform().Parent(), path);
  EXPECT_EQ(path, Manager().windowsContainer.Get());
  EXPECT_TRUE(debug->IsTopWindow());

  // Switching the state toggles the object's active flag and keeps the same window, so it can be
  // shown again without a new instance.
  spawner->SetWindowState(false);
  EXPECT_FALSE(window->gameObject().ActiveSelf());
  spawner->SetWindowState(true);
  EXPECT_TRUE(window->gameObject().ActiveSelf());
}

TEST_F(WindowHelpersTest, SpawnerWithoutStartCreationOrTemplateStaysQuiet) {
  platform::Log::SetEcho(false);
  GameObject* host = ctx.Spawn(R"({"objects": [
      {"name": "Idle", "components": [{"type": "WindowSpawner", "createOnStart": false,
                                       "windowPrefab": "Windows/Nowhere"}]},
      {"name": "Broken", "components": [{"type": "WindowSpawner", "windowPrefab": "Windows/Nowhere"}]}]})");
  ASSERT_NE(host, nullptr);
  // Clearing after the spawn leaves just the messages of the first frame to be checked.
  platform::Log::Clear();
  ctx.Step();
  EXPECT_TRUE(
      platform::Log::Contains("WindowSpawner on 'Broken': field 'windowPrefab'", platform::LogLevel::Error));
  // Idle names the same missing template, yet stays silent because nothing looks the template up
  // until creation is asked for.
  EXPECT_FALSE(platform::Log::Contains("'Idle'"));
  EXPECT_EQ(host->GetComponent<WindowSpawner>()->CreatedWindow(), nullptr);
  host->GetComponent<WindowSpawner>()->SetWindowState(true);  // nothing spawned: nothing to switch
}

TEST_F(WindowHelpersTest, ButtonActionListensFromStartUntilItIsDestroyed) {
  GameObject* go = GameObject::Create("Button");
  auto* button = go->AddComponent<platform::Button>();
  auto* action = go->AddComponent<CountingAction>();
  action->startButton.Reset(button);
  button->Click();
  EXPECT_EQ(action->clicks, 0);  // not listening before its first frame
  ctx.Step();
  button->Click();
  EXPECT_EQ(action->clicks, 1);
  // A count of one shows that the action subscribed once, not again on a later frame.
  EXPECT_EQ(button->onClick.ListenerCount(), 1u);
  platform::Destroy(action);
  ctx.Step();
  // The button outlives the action, so the listener has to be removed with it; otherwise the next
  // click would call into a destroyed component.
  EXPECT_EQ(button->onClick.ListenerCount(), 0u);
  button->Click();

  auto* orphan = GameObject::Create("Orphan")->AddComponent<CountingAction>();
  ctx.Step();  // no button: skipped
  EXPECT_EQ(orphan->clicks, 0);
}

// The safe rectangle is x, y, width, height in pixels, measured from the bottom left; the anchors
// are its corners as fractions of the screen. On 1080 x 2400, {54, 120, 972, 2160} gives 54 / 1080
// = 0.05 and 120 / 2400 = 0.05 for the minimum, and 1026 / 1080 = 0.95 and 2280 / 2400 = 0.95 for
// the maximum.
struct SafeAreaCase {
  const char* name;
  platform::Rect safe;
  Vector2 anchorMin, anchorMax;
};

TEST_F(WindowHelpersTest, SafeAreaAnchorsFollowTheDisplay) {
  // The size is the divisor for the anchors, so it is fixed before the component first runs.
  platform::Screen::SetSize(1080, 2400);
  GameObject* canvas = ctx.Spawn(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                     {"type": "CanvasSafeArea", "SafeAreaRect": "Canvas/Panel"}],
      "children": [{"name": "Panel", "components": [{"type": "RectTransform"}]}]}]})");
  auto* panel = canvas->transform().GetChild(0)->gameObject().GetComponent<platform::RectTransform>();
  const SafeAreaCase cases[] = {
      {"full screen", {0, 0, 1080, 2400}, {0, 0}, {1, 1}},
      {"notch of 80 px at the top", {0, 0, 1080, 2320}, {0, 0}, {1, 2320.0f / 2400.0f}},
      {"rounded corners on all sides", {54, 120, 972, 2160}, {0.05f, 0.05f}, {0.95f, 0.95f}},
  };
  for (const SafeAreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Screen::SetSafeArea(c.safe);
    ctx.Step();  // Start the first time, Update afterwards
    EXPECT_FLOAT_EQ(panel->anchorMin.x, c.anchorMin.x);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, c.anchorMin.y);
    EXPECT_FLOAT_EQ(panel->anchorMax.x, c.anchorMax.x);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, c.anchorMax.y);
    // The component remembers the rectangle it last applied, which must follow each change of the
    // display.
    EXPECT_EQ(canvas->GetComponent<CanvasSafeArea>()->lastSafeArea, c.safe);
  }
  // Offsets are left alone.
  EXPECT_EQ(panel->anchoredPosition, Vector2(0, 0));
}

TEST_F(WindowHelpersTest, SafeAreaWithoutARectOrCanvasDoesNothing) {
  GameObject* bare = ctx.Spawn(R"({"objects": [
      {"name": "NoRect", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasSafeArea"}]},
      {"name": "NoCanvas", "components": [{"type": "CanvasSafeArea", "SafeAreaRect": "NoCanvas/Panel"}],
       "children": [{"name": "Panel", "components": [{"type": "RectTransform"}]}]}]})");
  ASSERT_NE(bare, nullptr);
  // Far smaller than the screen, so anchors that were wrongly applied would differ clearly from
  // the 0.5 checked below.
  platform::Screen::SetSafeArea({0, 0, 100, 100});
  // Two frames cover both the first-frame path and the later update.
  ctx.Step(2);
  auto* panel = ctx.Find("NoCanvas/Panel")->GetComponent<platform::RectTransform>();
  EXPECT_EQ(panel->anchorMin, Vector2(0.5f, 0.5f));
  EXPECT_EQ(panel->anchorMax, Vector2(0.5f, 0.5f));
}

TEST_F(WindowHelpersTest, ShippedManagerFitsItsSafeAreaPanel) {
  platform::Screen::SetSize(1080, 2400);
  platform::Screen::SetSafeArea({0, 0, 1080, 2320});
  WindowsManager& m = Manager();
  ctx.Step();
  // The windows container sits directly under the safe area panel, so its parent is the rectangle
  // to check.
  auto* safeArea = m.windowsContainer->Parent()->gameObject().GetComponent<platform::RectTransform>();
  ASSERT_NE(safeArea, nullptr);
  EXPECT_FLOAT_EQ(safeArea->anchorMax.y, 2320.0f / 2400.0f);
}

}  // namespace
}  // namespace toolkit::windows
