/*
 * Exercises the windows manager as a whole: how it is created on demand, how it stacks, finds and
 * closes windows, and how it fades the screen and rescales pointer movement. Windows are children
 * of one container, and the child order is the stacking order, with the last child on top. Most
 * checks therefore read that order through WindowNames or IsTopWindow. Destroyed windows leave the
 * container at the end of a frame or after their closing animation, so the tests step time before
 * expecting them gone.
 */
#include "toolkit/windows/windows_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/screen.h"
#include "platform/scene/resources.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "tests/support/scene_test_context.h"
#include "tests/toolkit/windows/window_test_support.h"

namespace toolkit::windows {
namespace {

using platform::GameObject;
using platform::Ref;
using namespace toolkit::windows::testing;

struct WindowsManagerTest : ::testing::Test {
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  // The first call creates the manager. Tests in which creation is meant to fail call Instance
  // directly, because this helper dereferences the result.
  WindowsManager& Manager() {
    WindowsManager* m = WindowsManager::Instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // Names from the bottom of the stack to the top. Instances made from a template carry the suffix
  // "(Clone)".
  std::vector<std::string> WindowNames() {
    std::vector<std::string> names;
    for (platform::Transform* t : Manager().windowsContainer->Children())
      names.push_back(t->gameObject().Name());
    return names;
  }
};

TEST_F(WindowsManagerTest, IsMadeOnceFromTheTemplateAndSurvivesSceneLoads) {
  WindowsManager* first = WindowsManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(WindowsManager::Instance(), first);
  EXPECT_TRUE(first->gameObject().IsPersistent());
  ASSERT_TRUE(first->windowsContainer);
  EXPECT_TRUE(first->fadeGroup);
  EXPECT_TRUE(first->canvasScaler);
  // The Ref would read false if the scene load destroyed the manager, even if a new one were then
  // made in its place.
  Ref<WindowsManager> ref(first);
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Level"}]})"));
  ctx.Step();
  EXPECT_TRUE(ref);
  EXPECT_EQ(WindowsManager::Instance(), first);
}

TEST_F(WindowsManagerTest, MissingTemplateLogsTheErrorAndYieldsNone) {
  platform::Log::SetEcho(false);
  // Marks the resource as failed before anything asks for the manager, so the first Instance call
  // already finds no template.
  ctx.engine().Service<platform::ResourceCache>().failed["WindowManager"] = true;
  EXPECT_EQ(WindowsManager::Instance(), nullptr);
  EXPECT_TRUE(platform::Log::Contains("Failed to instantiate WindowManager!", platform::LogLevel::Error));
  EXPECT_EQ(WindowsManager::Create<WindowController>("Anything"), nullptr);
  WindowsManager::CloseAll();  // nothing to close, nothing breaks
  WindowsManager::CloseTop();
}

TEST_F(WindowsManagerTest, TemplateWithoutAManagerLeavesNoCopyBehind) {
  platform::Log::SetEcho(false);
  // Replaces the shipped template with one that can be instantiated but has no WindowsManager
  // component.
  AddTemplate("WindowManager", R"({"objects": [{"name": "Broken", "children": [{"name": "Canvas"}]}]})");
  EXPECT_EQ(WindowsManager::Instance(), nullptr);
  // A second request tries again and fails the same way; neither attempt may leave its copy in the
  // scene after the next frame.
  EXPECT_EQ(WindowsManager::Instance(), nullptr);
  EXPECT_TRUE(platform::Log::Contains("Failed to instantiate WindowManager!", platform::LogLevel::Error));
  ctx.Step();
  EXPECT_EQ(ctx.Find("Broken(Clone)"), nullptr);
}

TEST_F(WindowsManagerTest, EveryCreateStacksANewInstanceOnTop) {
  AddWindowTemplate("NewScoreWindow");
  auto* first = Manager().CreateWindow<SimpleWindow>("NewScoreWindow");
  auto* second = WindowsManager::Create<SimpleWindow>("NewScoreWindow");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Instances are called "NewScoreWindow(Clone)", so a search for the exact name "NewScoreWindow"
  // does not find the first one and a second is made.
  EXPECT_EQ(WindowNames(), (std::vector<std::string>{"NewScoreWindow(Clone)", "NewScoreWindow(Clone)"}));
  EXPECT_TRUE(second->IsTopWindow());
  EXPECT_FALSE(first->IsTopWindow());
  WindowsManager::MoveToTop(*first);
  EXPECT_TRUE(first->IsTopWindow());
  EXPECT_FALSE(second->IsTopWindow());
}

TEST_F(WindowsManagerTest, AWindowPlacedUnderItsExactNameIsRaisedAndRefreshedNotReopened) {
  AddWindowTemplate("Hint", {.type = "CountingWindow"});
  auto* placed = GameObject::Create("Hint", Manager().windowsContainer.Get())->AddComponent<CountingWindow>();
  // A sibling placed after Hint puts Hint below the top, so that raising it is a visible change.
  GameObject::Create("Other", Manager().windowsContainer.Get());
  EXPECT_EQ(Manager().CreateWindow<CountingWindow>("Hint"), placed);
  // An existing window gets UpdateView instead of OpenWindow, so its opening transition does not
  // play again.
  EXPECT_EQ(placed->opens, 0);
  EXPECT_EQ(placed->updates, 1);
  EXPECT_TRUE(placed->IsTopWindow());
  EXPECT_EQ(Manager().SearchForWindow<CountingWindow>(nullptr, "hint"), nullptr);  // case matters
  // Without a name the type alone decides the match.
  EXPECT_EQ(Manager().SearchForWindow<CountingWindow>(nullptr), placed);
  // Asking for a base type finds the same window.
  EXPECT_EQ(Manager().CreateWindow<WindowController>("Hint"), placed);
  EXPECT_EQ(placed->updates, 2);
  EXPECT_EQ(WindowNames(), (std::vector<std::string>{"Other", "Hint"}));
}

TEST_F(WindowsManagerTest, MissingTemplateOrTypeCreatesNothing) {
  AddWindowTemplate("Plain");
  EXPECT_EQ(Manager().CreateWindow<WindowController>("Nope"), nullptr);
  // The template exists but holds a SimpleWindow. The container is checked without stepping a
  // frame, so no unfinished copy may be left in it even for that long.
  EXPECT_EQ(Manager().CreateWindow<CountingWindow>("Plain"), nullptr);
  EXPECT_TRUE(WindowNames().empty());
}

TEST_F(WindowsManagerTest, NoWindowIsOnTopWhileANewerOneIsStillClosing) {
  AddWindowTemplate("A");
  AddWindowTemplate("B", {.animationTime = 0.5f, .transition1 = "Fade"});
  auto* a = Manager().CreateWindow<SimpleWindow>("A");
  auto* b = Manager().CreateWindow<SimpleWindow>("B");
  b->CloseWindow();
  // Halfway through the 0.5 s closing of B; the later 0.3 s make 0.55 s, after which B is gone and
  // A is the last child.
  ctx.RunFor(0.25f);
  EXPECT_FALSE(a->IsTopWindow());
  EXPECT_TRUE(b->IsTopWindow());  // the closing window is still the last child
  EXPECT_EQ(Manager().SearchForWindow<SimpleWindow>(nullptr, "B(Clone)"), b);
  ctx.RunFor(0.3f);
  EXPECT_TRUE(a->IsTopWindow());
  EXPECT_EQ(WindowNames(), (std::vector<std::string>{"A(Clone)"}));
}

TEST_F(WindowsManagerTest, CloseTopClosesOnlyTheLastChildAndToleratesEmptyOrPlainChildren) {
  WindowsManager::CloseTop();
  AddWindowTemplate("A", {.animationTime = 0});
  auto* a = Manager().CreateWindow<SimpleWindow>("A");
  auto* b = Manager().CreateWindow<SimpleWindow>("A");
  Ref<SimpleWindow> aRef(a), bRef(b);
  WindowsManager::CloseTop();
  ctx.Step();
  EXPECT_TRUE(aRef);
  EXPECT_FALSE(bRef);
  GameObject::Create("NotAWindow", Manager().windowsContainer.Get());
  // The last child has no window component, so nothing is closed; the call does not go on to the
  // window beneath it.
  WindowsManager::CloseTop();
  ctx.Step();
  EXPECT_TRUE(aRef);
}

TEST_F(WindowsManagerTest, CloseAllReachesInactiveWindowsNestedInsideOthers) {
  // The inner window is inactive in the template: it has never been created (no Awake) when it is closed.
  AddWindowTemplate(
      "Outer", {.animationTime = 0.2f, .transition1 = "Fade", .children = R"([{"name": "Panel", "children": [
                                  {"name": "Inner", "active": false, "components": [
                                    {"type": "RectTransform"}, {"type": "CanvasGroup"},
                                    {"type": "SimpleWindow", "transitionType1": "Fade"}]}]}])"});
  AddWindowTemplate("Loose", {.animationTime = 0});
  Manager().CreateWindow<SimpleWindow>("Outer");
  GameObject* loose = &Manager().CreateWindow<SimpleWindow>("Loose")->gameObject();
  loose->SetActive(false);

  std::vector<Ref<WindowController>> windows;
  std::vector<std::string> closed;
  // The argument true includes inactive objects; without it Inner and Loose would be missed.
  for (auto* w : Manager().windowsContainer->gameObject().GetComponentsInChildren<WindowController>(true)) {
    windows.emplace_back(w);
    // The name is copied when the window closes, so the list stays valid after the windows are
    // destroyed.
    w->onWindowClose.AddListener([&closed, w] { closed.push_back(w->gameObject().Name()); });
  }
  ASSERT_EQ(windows.size(), 3u);
  Manager().CloseAllWindows();
  EXPECT_EQ(closed, (std::vector<std::string>{"Outer(Clone)", "Inner", "Loose(Clone)"}));  // depth first
  WindowController* inner = windows[1].Get();
  // Awake never ran on this window, so closing has to find the canvas group itself before it can
  // switch off input.
  ASSERT_TRUE(inner->canvasGroup);
  EXPECT_FALSE(inner->canvasGroup->interactable);
  EXPECT_FALSE(inner->canvasGroup->blocksRaycasts);
  // Longer than Outer's 0.2 s. Inner is a descendant of Outer, so it is gone by then at the
  // latest, whatever its own animation time.
  ctx.RunFor(0.3f);
  for (auto& w : windows) EXPECT_FALSE(w);
  EXPECT_TRUE(WindowNames().empty());
}

TEST_F(WindowsManagerTest, ChangeFadeWaitsAndTweensOnGameTimeThenCallsBack) {
  platform::CanvasGroup* fade = Manager().fadeGroup.Get();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->alpha, 0);
  platform::Time::SetTimeScale(0.5f);
  int done = 0;
  // Fades to alpha 1 after a delay of 0.5 s, over 1 s. At half speed the delay ends at 1 s of real
  // time and the fade at 3 s. The checks fall at 0.9, 1.9 and 3.2 s, the middle one being 0.45 s
  // of game time into the fade.
  Manager().ChangeFade(1, 0.5f, 1, [&] { ++done; });
  ctx.RunFor(0.9f);  // 0.45 s of game time: still waiting out the delay
  EXPECT_EQ(fade->alpha, 0);
  ctx.RunFor(1.0f);
  EXPECT_GT(fade->alpha, 0.2f);
  EXPECT_LT(fade->alpha, 1);
  EXPECT_EQ(done, 0);
  ctx.RunFor(1.3f);
  EXPECT_EQ(fade->alpha, 1);
  EXPECT_EQ(done, 1);
}

TEST_F(WindowsManagerTest, ChangeFadeWithoutAnOverlayStillCallsBackAfterTheSameWait) {
  Manager().fadeGroup.Reset();
  int done = 0;
  Manager().ChangeFade(1, 0.25f, 0.25f, [&] { ++done; });
  // Delay and duration add up to 0.5 s, so the callback is still due at 0.4 s and has run by 0.6
  // s. Callers can rely on it even with no overlay to fade.
  ctx.RunFor(0.4f);
  EXPECT_EQ(done, 0);
  ctx.RunFor(0.2f);
  EXPECT_EQ(done, 1);
}

TEST_F(WindowsManagerTest, UnscaleEventDeltaDividesByTheLinearlyMatchedScale) {
  platform::Screen::SetSize(1080, 1920);
  platform::CanvasScaler* scaler = Manager().canvasScaler.Get();
  ASSERT_NE(scaler, nullptr);
  struct Case {
    platform::Vector2 reference;
    float match;
    float scale;
  };
  // The scale mixes the width and height ratios linearly by match. For a 540 x 1920 reference on
  // 1080 x 1920 the ratios are 2 and 1, so a match of 0.5 gives 1.5, where a logarithmic mix would
  // give about 1.41. The delta (30, -60, 3) then becomes (20, -40, 2).
  for (const Case& c : {Case{{1080, 1920}, 0.5f, 1}, Case{{540, 960}, 0.5f, 2}, Case{{540, 1920}, 0, 2},
                        Case{{540, 1920}, 1, 1}, Case{{540, 1920}, 0.5f, 1.5f}}) {
    scaler->referenceResolution = c.reference;
    scaler->matchWidthOrHeight = c.match;
    const platform::Vector3 v = Manager().UnscaleEventDelta({30, -60, 3});
    EXPECT_FLOAT_EQ(v.x, 30 / c.scale);
    EXPECT_FLOAT_EQ(v.y, -60 / c.scale);
    EXPECT_FLOAT_EQ(v.z, 3 / c.scale);
  }
  scaler->referenceResolution = {0, 0};  // broken level data: no scaling rather than a division by zero
  EXPECT_EQ(Manager().UnscaleEventDelta({30, -60, 3}), platform::Vector3(30, -60, 3));
}

TEST_F(WindowsManagerTest, TraceNamesTheWindowsOpenedAndClosed) {
  AddWindowTemplate("GameOverWindow", {.animationTime = 0});
  // Must exist before the window is created, since it records just while it is alive.
  TraceRecorder trace;
  auto* w = Manager().CreateWindow<SimpleWindow>("GameOverWindow");
  w->CloseWindow();
  // The repeated close must add no second WindowClosed record. The traced name is the template's,
  // without "(Clone)".
  w->CloseWindow();
  EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"WindowOpened window=GameOverWindow",
                                                     "WindowClosed window=GameOverWindow"}));
}

}  // namespace
}  // namespace toolkit::windows
