// Every scene of the build drawn through the real window path (offscreen): the player, any enemy and the
// joystick show where the game puts them, in their own colours.
#include <gtest/gtest.h>

#if TETHER_HAS_PLATFORM_RENDER_GL
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "app/replay_session.h"
#include "game/flow/game_manager.h"
#include "game/level/level_coloring.h"
#include "game/ui/game_windows.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/gl/desktop_app.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/picture.h"
#include "tests/support/scoped_memory_prefs.h"
#include "toolkit/windows/windows_manager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TETHER_LSAN_DISABLE() __lsan_disable()
#define TETHER_LSAN_ENABLE() __lsan_enable()
#else
#define TETHER_LSAN_DISABLE()
#define TETHER_LSAN_ENABLE()
#endif

namespace {
using namespace platform;

using tether::testing::DescribeColor;
using tether::testing::LoadPicture;
using tether::testing::Picture;
using tether::testing::SamplePicture;

const Transform* FindNamed(const Transform& t, const std::string& name) {
  if (t.gameObject().Name() == name) return &t;
  for (const Transform* c : t.Children())
    if (const Transform* found = FindNamed(*c, name)) return found;
  return nullptr;
}

void Collect(Transform& t, std::vector<GameObject*>& enemies) {
  // Enemies are the person rig standing in the scene; a player may wear the same rig.
  if (t.gameObject().CompareTag("Player")) return;
  if (t.Find("Model/Rig/Hips/Torso")) enemies.push_back(&t.gameObject());
  for (Transform* c : t.Children()) Collect(*c, enemies);
}

std::string ContentDir() {
  const char* c = std::getenv("TETHER_CONTENT");
  return c && *c ? c : "content";
}

int SceneCount() {
  std::ifstream in(ContentDir() + "/build.json");
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  return j.is_object() && j["scenes"].is_array() ? static_cast<int>(j["scenes"].size()) : 0;
}

// Where a finger rests in the shot: the joystick appears under it.
constexpr float kTouchX = 270, kTouchY = 230;
constexpr int kFrames = 40;

std::vector<tether::app::ReplayEvent> RestingFinger() {
  std::string text;
  for (int f = 10; f < kFrames; ++f) {
    text += "{\"frame\":" + std::to_string(f) + ",\"touch\":{\"id\":0,\"phase\":\"" +
            (f == 10 ? "began" : "stationary") + "\",\"x\":" + std::to_string(kTouchX) +
            ",\"y\":" + std::to_string(kTouchY) + "}}\n";
  }
  std::vector<tether::app::ReplayEvent> events;
  std::string error;
  EXPECT_TRUE(tether::app::ParseReplay(text, "resting finger", events, error)) << error;
  return events;
}

// The showcase scenes beside the build's list, each looked at alone.
std::vector<std::string> ShowcaseScenes() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ContentDir() + "/scenes", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("Showcase.json")) out.push_back("scenes/" + name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

toolkit::windows::WindowController* OpenWindow(const std::string& name) {
  auto* manager = toolkit::windows::WindowsManager::Instance();
  if (!manager || !manager->windowsContainer) return nullptr;
  for (Transform* t : manager->windowsContainer->Children())
    if (auto* w = t->gameObject().GetComponent<toolkit::windows::WindowController>();
        w && w->WindowName() == name && !w->IsClosing())
      return w;
  return nullptr;
}

bool OnPicture(const Picture& pic, Vector3 at) {
  return at.z > 0 && at.x >= 0 && at.y >= 0 && at.x < pic.width && at.y < pic.height;
}

struct Checked {
  int players = 0, huds = 0, walls = 0;
};

// Draws the loaded scene of `session` and checks the player, its joystick, any enemy and the score bar.
void CheckScene(tether::app::ReplaySession& session, const std::filesystem::path& shot, bool playerOnScreen,
                Checked& checked) {
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = kFrames;
  options.screenshotPath = shot.string();
  // A level with a mission waits behind its start window; the player taps it away first.
  options.beforeFrame = [](platform::DesktopFrame& f) {
    if (f.index == 5)
      if (auto* start = OpenWindow("NewMissionStartWindow")) start->CloseWindow();
  };
  // Mesa keeps driver allocations past the context; they are not the game's.
  TETHER_LSAN_DISABLE();
  const int code = RunDesktop(session.engine(), options);
  TETHER_LSAN_ENABLE();
  ASSERT_EQ(code, 0);
  Picture pic;
  ASSERT_TRUE(LoadPicture(options.screenshotPath, pic));
  const Camera* camera = Camera::Main();
  // A placeholder level (a manager and an empty root) has no camera and nothing to look at.
  if (!camera) {
    EXPECT_EQ(session.engine().FindWithTag("Player"), nullptr) << "a player but no camera";
    return;
  }

  GameObject* player = session.engine().FindWithTag("Player");
  if (player) {
    // The top of the head is the hero's blue whichever way the figure faces; a low camera sees the blue
    // body below it instead.
    const Vector3 feet = player->transform().Position();
    const Transform* head = FindNamed(player->transform(), "Head");
    const Vector3 top = head ? head->Position() : feet;
    const Vector3 points[] = {camera->WorldToScreenPoint(feet + Vector3(0, 1.9f, 0)),
                              camera->WorldToScreenPoint(feet + Vector3(0, 1.0f, 0)),
                              camera->WorldToScreenPoint(top + Vector3(0, 0.28f, 0)),
                              camera->WorldToScreenPoint(top + Vector3(0, 0.38f, 0))};
    if (playerOnScreen || OnPicture(pic, points[0])) {
      ++checked.players;
      std::string seen;
      bool blue = false;
      for (const Vector3& at : points) {
        const Color c = SamplePicture(pic, at);
        seen += DescribeColor(c) + " ";
        blue = blue || (c.b > 0.35f && c.b > c.r * 1.4f && c.b > c.g * 1.05f);
      }
      EXPECT_TRUE(blue) << "no hero blue at the head or the body: " << seen;
    }

    // The joystick under the resting finger, unless a tutorial or a start window hides it: a bright knob
    // on whatever is below.
    toolkit::windows::WindowController* joystick = OpenWindow("JoystickWindow");
    if (joystick && joystick->gameObject().ActiveInHierarchy()) {
      const Color knob = SamplePicture(pic, {kTouchX, kTouchY, 0});
      EXPECT_GT(knob.r, 0.7f) << DescribeColor(knob);
      EXPECT_GT(knob.g, 0.7f) << DescribeColor(knob);
      EXPECT_GT(knob.b, 0.7f) << DescribeColor(knob);
    }
  }

  std::vector<GameObject*> enemies;
  for (Transform* root : session.engine().Roots()) Collect(*root, enemies);
  for (GameObject* enemy : enemies) {
    // The red suit at the chest or the belly: a steep camera sees the green head over the chest.
    Transform* torso = enemy->transform().Find("Model/Rig/Hips/Torso");
    const Vector3 points[] = {camera->WorldToScreenPoint(torso->Position() + Vector3(0, 0.25f, 0)),
                              camera->WorldToScreenPoint(torso->Position())};
    if (!OnPicture(pic, points[0])) continue;
    // The score bar covers the top of the screen; an enemy far ahead may stand behind it.
    if (points[0].y > 0.85f * static_cast<float>(pic.height)) continue;
    SCOPED_TRACE(enemy->Name());
    std::string seen;
    bool red = false;
    for (const Vector3& at : points) {
      const Color c = SamplePicture(pic, at);
      seen += DescribeColor(c) + " ";
      red = red || (c.r > 0.3f && c.r > c.g * 1.8f);
    }
    EXPECT_TRUE(red) << "no enemy red at the chest or the belly: " << seen;
  }

  // A hand-made level's walls in the level's colour: the material holds the gradient's colour at the level's
  // place, and the top of the nearest wall on screen shows that colour lit (its hue, brighter or darker).
  if (const auto* coloring = session.engine().FindObjectOfType<game::level::LevelColoring>()) {
    const Transform* level = nullptr;
    for (Transform* root : session.engine().Roots())
      if (!level && root->gameObject().Name() == "Level") level = root;
    ASSERT_NE(level, nullptr);
    const float x = coloring->ColorPosition(game::flow::GameManager::CurrentLevel());
    const Vector3 hero = player
                             ? camera->WorldToScreenPoint(player->transform().Position() + Vector3(0, 1, 0))
                             : Vector3(-1000, -1000, 0);
    auto far = [](Vector3 a, Vector3 b, float d) {
      return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > d * d;
    };
    const MeshRenderer* nearest = nullptr;
    Vector3 nearestAt;
    for (const Transform* wall : level->Children()) {
      if (!wall->gameObject().Name().starts_with("Wall ")) continue;
      const auto* renderer = wall->gameObject().GetComponent<MeshRenderer>();
      if (!renderer || !renderer->SharedMaterial()) continue;
      // Along the top of the run (walls run east-west), where it is clear of the score bar, the joystick
      // and the player.
      const Vector3 size = wall->LocalScale();
      for (float along : {0.0f, -0.375f, 0.375f, -0.125f, 0.125f}) {
        const Vector3 at =
            camera->WorldToScreenPoint(wall->Position() + Vector3(along * size.x, size.y / 2, 0));
        if (!OnPicture(pic, at) || at.y > 0.8f * static_cast<float>(pic.height)) continue;
        if (!far(at, {kTouchX, kTouchY, 0}, 90) || !far(at, hero, 90)) continue;
        if (!nearest || at.z < nearestAt.z) nearest = renderer, nearestAt = at;
        break;
      }
    }
    if (nearest) {
      ++checked.walls;
      const Material& material = *nearest->SharedMaterial();
      bool listed = false;
      for (const game::level::GradientMaterialPair& pair : coloring->gradientMaterialPairs) {
        if (pair.material != &material) continue;
        listed = true;
        const Color want = pair.gradient.Evaluate(x);
        EXPECT_NEAR(material.color().r, want.r, 1e-5f);
        EXPECT_NEAR(material.color().g, want.g, 1e-5f);
        EXPECT_NEAR(material.color().b, want.b, 1e-5f);
      }
      EXPECT_TRUE(listed) << "the walls' material is not among the level's colours";
      const Color seen = SamplePicture(pic, nearestAt);
      const Color base = material.color();
      const float seenSum = seen.r + seen.g + seen.b, baseSum = base.r + base.g + base.b;
      ASSERT_GT(seenSum, 0.05f) << DescribeColor(seen);
      const float hue[] = {seen.r / seenSum - base.r / baseSum, seen.g / seenSum - base.g / baseSum,
                           seen.b / seenSum - base.b / baseSum};
      for (float d : hue)
        EXPECT_LT(std::fabs(d), 0.04f)
            << "wall top " << DescribeColor(seen) << ", material " << DescribeColor(base);
    }
  }

  // The score bar of a started level: the navy level pill and the gold coin at the top.
  if (auto* score = dynamic_cast<game::ui::ScoreWindow*>(OpenWindow("NewScoreWindow"))) {
    ++checked.huds;
    ASSERT_TRUE(score->missionBg && score->moneyIcon);
    const Rect pill = score->missionBg->GetComponent<RectTransform>()->ScreenRect();
    const Color navy = SamplePicture(pic, {pill.xMin() + 14, pill.Center().y, 0});
    EXPECT_GT(navy.b, navy.r + 0.05f) << DescribeColor(navy);
    EXPECT_LT(navy.r + navy.g + navy.b, 1.0f) << DescribeColor(navy);
    const Vector2 coin = score->moneyIcon->ScreenRect().Center();
    const Color gold = SamplePicture(pic, {coin.x, coin.y, 0});
    EXPECT_GT(gold.r, 0.7f) << DescribeColor(gold);
    EXPECT_GT(gold.g, 0.5f) << DescribeColor(gold);
    EXPECT_LT(gold.b, gold.g * 0.6f) << DescribeColor(gold);
  }
}

std::filesystem::path ShotDir(bool& keepShots) {
  // TETHER_SCREENSHOT_DIR keeps the pictures for a look.
  const char* keep = std::getenv("TETHER_SCREENSHOT_DIR");
  keepShots = keep && *keep;
  const auto dir = keepShots ? std::filesystem::path(keep)
                             : std::filesystem::temp_directory_path() /
                                   ("tether_scene_shots_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(SceneScreenshotTest, PlayerEnemiesJoystickAndScoreBarShowInEveryScene) {
  const int scenes = SceneCount();
  ASSERT_GT(scenes, 0);
  bool keepShots = false;
  const auto dir = ShotDir(keepShots);
  Checked checked;
  for (int index = 0; index < scenes; ++index) {
    SCOPED_TRACE("scene " + std::to_string(index));
    tether::testing::ScopedMemoryPrefs prefs;
    // The stored level picks the scene: without it every scene would hand over to the first.
    Prefs::SetInt("currentLevel", index);
    tether::app::ReplaySession session(RestingFinger(), 540, 960, 0);
    std::string error;
    ASSERT_TRUE(session.Ready(error)) << error;
    ASSERT_TRUE(session.LoadScene(index, error)) << error;
    CheckScene(session, dir / ("scene" + std::to_string(index) + ".png"), true, checked);
  }
  // The sandbox has a player and a score bar at least; the hand-made levels show their walls.
  EXPECT_GT(checked.players, 0);
  EXPECT_GT(checked.huds, 0);
  EXPECT_GT(checked.walls, 0);
  if (!keepShots) std::filesystem::remove_all(dir);
}

TEST(SceneScreenshotTest, ShowcaseScenesShowTheirPlayerEnemiesAndScoreBar) {
  const std::vector<std::string> showcases = ShowcaseScenes();
  ASSERT_FALSE(showcases.empty());
  bool keepShots = false;
  const auto dir = ShotDir(keepShots);
  Checked checked;
  for (const std::string& scene : showcases) {
    SCOPED_TRACE(scene);
    tether::testing::ScopedMemoryPrefs prefs;
    tether::app::ReplaySession session(RestingFinger(), 540, 960, 0);
    std::string error;
    ASSERT_TRUE(session.Ready(error)) << error;
    auto& scenes = session.engine().Service<SceneManager>();
    scenes.SetBuildList({scene});
    ASSERT_TRUE(scenes.LoadSceneNow(0)) << scene;
    const std::string file = std::filesystem::path(scene).stem().string() + ".png";
    CheckScene(session, dir / file, false, checked);
  }
  EXPECT_GT(checked.players, 0);
  EXPECT_EQ(checked.huds, static_cast<int>(showcases.size()));
  if (!keepShots) std::filesystem::remove_all(dir);
}

}  // namespace
#endif
