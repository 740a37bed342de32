// Every scene of the build drawn through the real window path (offscreen): the player, any enemy and the
// joystick show where the game puts them, in their own colours.
#include <gtest/gtest.h>

#if TETHER_HAS_PLATFORM_RENDER_GL
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "app/replay_session.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/gl/desktop_app.h"
#include "tests/support/scoped_memory_prefs.h"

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

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

bool Load(const std::string& path, Picture& out) {
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
  if (!data) return false;
  out.rgba.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
  stbi_image_free(data);
  return true;
}

// The average of a 5x5 square around a bottom-left-origin screen point.
Color Sample(const Picture& p, Vector3 screen) {
  const int cx = static_cast<int>(screen.x), cy = static_cast<int>(screen.y);
  float r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x) {
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      const unsigned char* px = &p.rgba[(static_cast<size_t>(p.height - 1 - y) * p.width + x) * 4];
      r += px[0];
      g += px[1];
      b += px[2];
      ++n;
    }
  return n ? Color(r / n / 255, g / n / 255, b / n / 255) : Color::Black();
}

std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

void Collect(Transform& t, std::vector<GameObject*>& enemies) {
  // Enemies are the person rig standing in the scene (the player's own figure is not built on it).
  if (t.Find("Model/Rig/Hips/Torso") && !t.gameObject().CompareTag("Player"))
    enemies.push_back(&t.gameObject());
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

TEST(SceneScreenshotTest, PlayerEnemiesAndJoystickShowInEveryScene) {
  const int scenes = SceneCount();
  ASSERT_GT(scenes, 0);
  // TETHER_SCREENSHOT_DIR keeps the pictures for a look.
  const char* keep = std::getenv("TETHER_SCREENSHOT_DIR");
  const bool keepShots = keep && *keep;
  const auto dir = keepShots ? std::filesystem::path(keep)
                             : std::filesystem::temp_directory_path() /
                                   ("tether_scene_shots_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int playersChecked = 0;
  for (int index = 0; index < scenes; ++index) {
    SCOPED_TRACE("scene " + std::to_string(index));
    tether::testing::ScopedMemoryPrefs prefs;
    tether::app::ReplaySession session(RestingFinger(), 540, 960, 0);
    std::string error;
    ASSERT_TRUE(session.Ready(error)) << error;
    ASSERT_TRUE(session.LoadScene(index, error)) << error;
    DesktopOptions options;
    options.offscreen = true;
    options.frameLimit = kFrames;
    options.screenshotPath = (dir / ("scene" + std::to_string(index) + ".png")).string();
    // Mesa keeps driver allocations past the context; they are not the game's.
    TETHER_LSAN_DISABLE();
    const int code = RunDesktop(session.engine(), options);
    TETHER_LSAN_ENABLE();
    ASSERT_EQ(code, 0);
    Picture pic;
    ASSERT_TRUE(Load(options.screenshotPath, pic));
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);

    GameObject* player = session.engine().FindWithTag("Player");
    if (player) {
      ++playersChecked;
      // The top of the head is the hero's blue whichever way the figure faces.
      const Vector3 head = camera->WorldToScreenPoint(player->transform().Position() + Vector3(0, 1.9f, 0));
      const Color body = Sample(pic, head);
      EXPECT_GT(body.b, 0.35f) << Describe(body);
      EXPECT_GT(body.b, body.r * 1.6f) << Describe(body);
      EXPECT_GT(body.b, body.g * 1.15f) << Describe(body);

      // The joystick under the resting finger: a bright knob on whatever is below.
      const Color knob = Sample(pic, {kTouchX, kTouchY, 0});
      EXPECT_GT(knob.r, 0.7f) << Describe(knob);
      EXPECT_GT(knob.g, 0.7f) << Describe(knob);
      EXPECT_GT(knob.b, 0.7f) << Describe(knob);
    }

    std::vector<GameObject*> enemies;
    for (Transform* root : session.engine().Roots()) Collect(*root, enemies);
    for (GameObject* enemy : enemies) {
      Transform* torso = enemy->transform().Find("Model/Rig/Hips/Torso");
      const Vector3 at = camera->WorldToScreenPoint(torso->Position() + Vector3(0, 0.25f, 0));
      if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x >= pic.width || at.y >= pic.height) continue;
      const Color c = Sample(pic, at);
      SCOPED_TRACE(enemy->Name());
      EXPECT_GT(c.r, 0.3f) << Describe(c);
      EXPECT_GT(c.r, c.g * 1.8f) << Describe(c);
    }
  }
  // The sandbox has a player at least.
  EXPECT_GT(playersChecked, 0);
  if (!keepShots) std::filesystem::remove_all(dir);
}

}  // namespace
#endif
