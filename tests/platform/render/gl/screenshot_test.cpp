// Renders a tiny scene offscreen through the real SDL + OpenGL path and checks the picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/render/camera.h"
#include "platform/render/create_primitive.h"
#include "platform/render/gl/desktop_app.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/profiling_overlay.h"
#include "platform/render/render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "tests/support/picture.h"

// Mesa and SDL leave driver allocations behind at exit that are not ours.
extern "C" const char* __asan_default_options() {
  // AddressSanitizer calls this hook at start-up for its default options. Only leak detection is
  // turned off; its other checks stay on.
  return "detect_leaks=0";
}

namespace platform {
namespace {

using tether::testing::DescribeColor;
using tether::testing::LoadPicture;
using tether::testing::Picture;
using tether::testing::SamplePicture;

// Gives each test an engine and a directory for its pictures. The constructor does not build the
// shared scene: a test calls BuildScene for it or makes its own objects, and player and camera
// stay null until BuildScene has run.
class ScreenshotTest : public ::testing::Test {
 protected:
  ScreenshotTest() {
    RegisterRenderTypes();
    RegisterUiTypes();
    // TETHER_SCREENSHOT_DIR keeps the pictures for a look.
    const char* keep = std::getenv("TETHER_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset.
    keep_ = keep && *keep;
    // The process id in the temporary name keeps test processes running side by side out of each
    // other's pictures.
    dir = keep_
              ? std::filesystem::path(keep)
              : std::filesystem::temp_directory_path() / ("tether_screenshot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~ScreenshotTest() override {
    // Only the temporary directory is removed; one chosen through the environment may hold other
    // files and is left alone.
    if (!keep_) std::filesystem::remove_all(dir);
  }
  bool keep_ = false;

  // Ground, player and background each have a different strongest channel (green, red and blue),
  // so a test can tell from channel ratios what a pixel shows even after lighting has changed its
  // brightness.
  void BuildScene() {
    GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
    ground->GetComponent<MeshRenderer>()->Material().SetColor(Color(0.2f, 0.7f, 0.25f));
    player = CreatePrimitive(PrimitiveType::Capsule, "Player");
    player->transform().SetPosition({0, 1, 0});
    player->GetComponent<MeshRenderer>()->Material().SetColor(Color(0.85f, 0.15f, 0.1f));

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camera = camGo->AddComponent<Camera>();
    camera->backgroundColor = Color(0.1f, 0.1f, 0.35f);
    camGo->transform().SetPosition({0, 6, -9});
    camGo->transform().LookAt({0, 0.5f, 0});

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -30, 0});

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().SetPosition({3, 0.5f, 0});
    sparks->AddComponent<ParticleSystem>()->startColor = Color(1, 0.9f, 0.2f);

    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    GameObject* buttonGo = GameObject::Create("Play", &canvasGo->transform());
    auto* rt = buttonGo->AddComponent<RectTransform>();
    // Both anchors sit at the middle of the bottom edge, so the offset of 120 puts the button
    // around (270, 120) in a 540 x 960 picture. The pixel checks rely on that place.
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {0, 120};
    rt->sizeDelta = {300, 90};
    buttonGo->AddComponent<Image>()->color = Color(0.95f, 0.75f, 0.1f);
    buttonGo->AddComponent<Button>();
    GameObject* labelGo = GameObject::Create("Label", &buttonGo->transform());
    auto* lrt = labelGo->AddComponent<RectTransform>();
    // Anchors from zero to one with no extra size stretch the label over the whole button, so
    // centred text lands in the middle of its face.
    lrt->anchorMin = Vector2::Zero();
    lrt->anchorMax = Vector2::One();
    lrt->sizeDelta = Vector2::Zero();
    auto* label = labelGo->AddComponent<Text>();
    label->text = "PLAY";
    label->fontSize = 48;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::Black();
  }

  Engine engine;
  std::filesystem::path dir;
  GameObject* player = nullptr;
  Camera* camera = nullptr;
};

TEST_F(ScreenshotTest, GroundPlayerAndButtonShowWhereTheyShould) {
  BuildScene();
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 4;
  options.screenshotPath = (dir / "frame.png").string();
  options.profilingOverlay = true;
  int frames = 0;
  options.afterFrame = [&](DesktopFrame& f) {
    // Offscreen frames advance by a fixed step, not by the clock, so what a picture shows does not
    // depend on the machine's speed.
    EXPECT_FLOAT_EQ(f.delta, 1.0f / 60.0f);
    ++frames;
  };
  ASSERT_EQ(RunDesktop(engine, options), 0);
  EXPECT_EQ(frames, 4);
  // The options give no size, so this is the one the run chose. The fixed pixel coordinates below
  // depend on it.
  EXPECT_EQ(Screen::Width(), 540);
  EXPECT_EQ(Screen::Height(), 960);
  EXPECT_GT(ProfilingOverlay::Stats().drawCalls, 3);

  Picture pic;
  ASSERT_TRUE(LoadPicture(options.screenshotPath, pic));
  ASSERT_EQ(pic.width, 540);
  ASSERT_EQ(pic.height, 960);

  // Not blank: many distinct colours.
  std::vector<uint32_t> seen;
  // Takes every 97th pixel at four bytes each. As 97 shares no factor with the width of 540, the
  // samples move across the columns from row to row instead of repeating the same few.
  for (size_t i = 0; i < pic.rgba.size(); i += 4 * 97)
    seen.push_back(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
  std::sort(seen.begin(), seen.end());
  // std::unique only drops equal neighbours, so the count of distinct colours is right only
  // because the list was sorted.
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 20);

  // The camera outlives the run, so it can still say where a world point was drawn. Its screen
  // points and SamplePicture both count y from the bottom.
  const Color body = SamplePicture(pic, camera->WorldToScreenPoint({0, 1, 0}));
  // Lighting scales the colour, so the checks compare channels with each other instead of
  // expecting the material's exact value.
  EXPECT_GT(body.r, 0.3f) << DescribeColor(body);
  EXPECT_GT(body.r, body.g * 2) << DescribeColor(body);
  EXPECT_GT(body.r, body.b * 2) << DescribeColor(body);

  const Color ground = SamplePicture(pic, camera->WorldToScreenPoint({-3, 0, 2.5f}));
  EXPECT_GT(ground.g, 0.25f) << DescribeColor(ground);
  EXPECT_GT(ground.g, ground.r * 1.5f) << DescribeColor(ground);
  EXPECT_GT(ground.g, ground.b * 1.5f) << DescribeColor(ground);

  const Color sky = SamplePicture(pic, {270, 950, 0});
  EXPECT_GT(sky.b, sky.g) << DescribeColor(sky);  // the camera's background above the horizon

  // The button's face, to the left of its label.
  const Color button = SamplePicture(pic, {270 - 120, 120, 0});
  // The button is expected in its own colour, untouched by the scene's light, so the tolerance is
  // tight: 0.03 is about 8 steps of 255.
  EXPECT_NEAR(button.r, 0.95f, 0.03f) << DescribeColor(button);
  EXPECT_NEAR(button.g, 0.75f, 0.03f) << DescribeColor(button);
  EXPECT_NEAR(button.b, 0.1f, 0.03f) << DescribeColor(button);
  // The label draws dark pixels somewhere in the middle of the button.
  int dark = 0;
  // Each comparison adds one for a pixel whose red is below 80. The button's face has red near
  // 0.95 * 255 = 242, so it is not counted, and the label has to supply the dark pixels.
  for (int y = 100; y < 140; ++y)
    for (int x = 200; x < 340; ++x) dark += pic.At(x, y)[0] < 80;
  EXPECT_GT(dark, 50);
}

// One frame of an unlit white bar near the left edge, a cloud of particles and a post-processing volume.
Picture RenderEffects(const std::filesystem::path& file, float fringeWeight) {
  // Each call has its own engine, so the objects of one run do not appear in the next.
  Engine engine;
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  Camera* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::Black();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  GameObject* bar = CreatePrimitive(PrimitiveType::Cube, "Bar");
  // With a half height of 5, 960 pixels show 10 units, or 96 pixels per unit. The bar's centre is
  // then at x = 270 - 2.2 * 96, about 59, and its 6 units of height cross row 480, which the
  // caller scans.
  bar->transform().SetPosition({-2.2f, 0, 5});
  bar->transform().SetLocalScale({0.3f, 6, 0.3f});
  Material& white = bar->GetComponent<MeshRenderer>()->Material();
  // Lighting could tint the bar; unlit white keeps red equal to blue, so a difference between them
  // can only come from the volume.
  white.SetShader("Unlit");
  white.SetColor(Color::White());
  GameObject* cloud = GameObject::Create("Cloud");
  cloud->transform().SetPosition({1.5f, 0, 4});
  auto* ps = cloud->AddComponent<ParticleSystem>();
  // Without speed the particles do not drift away from the point sampled below.
  ps->startSpeed = 0;
  ps->startSize = 1.5f;
  ps->startColor = Color(1, 0, 1);
  ps->emission.burstCount = 5;
  // The volume is there in both runs, so its weight is the only thing that differs between the
  // pictures.
  GameObject::Create("Volume")->AddComponent<PostProcessVolume>()->weight = fringeWeight;

  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 2;
  options.screenshotPath = file.string();
  Picture pic;
  // The fatal ASSERT macros need a function returning void, so a helper that returns a picture has
  // to use EXPECT.
  EXPECT_EQ(RunDesktop(engine, options), 0);
  EXPECT_TRUE(LoadPicture(options.screenshotPath, pic));
  const Color cloudColor = SamplePicture(pic, cam->WorldToScreenPoint({1.5f, 0, 4}));
  EXPECT_GT(cloudColor.r, 0.8f) << DescribeColor(cloudColor);
  EXPECT_LT(cloudColor.g, 0.2f) << DescribeColor(cloudColor);
  EXPECT_GT(cloudColor.b, 0.8f) << DescribeColor(cloudColor);
  return pic;
}

TEST_F(ScreenshotTest, ParticlesShowAndTheVolumeFringesEdges) {
  Picture plain = RenderEffects(dir / "plain.png", 0);
  Picture fringed = RenderEffects(dir / "fringed.png", 1);
  ASSERT_EQ(plain.rgba.size(), fringed.rgba.size());
  // Along a row through the bar: without the volume every pixel is grey (r == b); with it the bar's edges
  // split into colours, while the screen's centre stays put.
  auto split = [](const Picture& p) {
    int n = 0;
    // Indexes 0 and 2 are red and blue. Only a gap above 60 of 255 counts, and the scan stays in
    // the left half, where the bar is.
    for (int x = 0; x < p.width / 2; ++x) n += std::abs(p.At(x, 480)[0] - p.At(x, 480)[2]) > 60;
    return n;
  };
  EXPECT_EQ(split(plain), 0);
  EXPECT_GT(split(fringed), 2);
  EXPECT_EQ(std::vector<unsigned char>(plain.At(270, 480), plain.At(270, 480) + 3),
            std::vector<unsigned char>(fringed.At(270, 480), fringed.At(270, 480) + 3));
}

// One still particle each: blended, added to what is behind, and a ring with a hole; one grown to twice its
// start size at the end of its life is drawn wider as it ages.
TEST_F(ScreenshotTest, ParticlesBlendAddRingAndGrowAsTheirSystemsSay) {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  Camera* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color(0, 0, 0.6f);
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // Makes a system that holds exactly one still particle: the burst emits one, the zero rate adds
  // none and the cap of one rules out a second.
  auto make = [](const char* name, Vector3 at, bool additive, bool ring, float endScale) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->startLifetime = 2;
    ps->startColor = Color(1, 0, 0);
    ps->additive = additive;
    ps->ring = ring;
    ps->endSizeScale = endScale;
    ps->maxParticles = 1;
    ps->emission.rateOverTime = 0;
    ps->emission.burstCount = 1;
  };
  // The centres are 2.8 units apart across and 5 apart upwards. Even the grown particle, with
  // radius 1.25 by then, stays clear of its neighbours, so a sample shows one system only.
  make("Blended", {-1.4f, 2.5f, 5}, false, false, 1);
  make("Added", {1.4f, 2.5f, 5}, true, false, 1);
  make("Ring", {-1.4f, -2.5f, 5}, true, true, 1);
  make("Growing", {1.4f, -2.5f, 5}, false, false, 2);
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 30;  // half a second of a two-second life: the grower is a quarter larger
  options.screenshotPath = (dir / "particles.png").string();
  ASSERT_EQ(RunDesktop(engine, options), 0);
  Picture pic;
  ASSERT_TRUE(LoadPicture(options.screenshotPath, pic));
  auto at = [&](Vector3 p) { return SamplePicture(pic, cam->WorldToScreenPoint(p)); };

  const Color blended = at({-1.4f, 2.5f, 5});
  // The background is pure blue at 0.6. Blending covers it, so blue drops, while adding keeps it
  // and puts red on top.
  EXPECT_GT(blended.r, 0.6f) << DescribeColor(blended);
  EXPECT_LT(blended.b, 0.3f) << "blended over the background " << DescribeColor(blended);
  const Color added = at({1.4f, 2.5f, 5});
  EXPECT_GT(added.r, 0.6f) << DescribeColor(added);
  EXPECT_GT(added.b, 0.5f) << "added to the background " << DescribeColor(added);

  // The ring has radius 1, so 0.84 units out lies on its band and the centre lies in its hole.
  const Color hole = at({-1.4f, -2.5f, 5}), band = at({-1.4f + 0.84f, -2.5f, 5});
  EXPECT_LT(hole.r, 0.1f) << "a ring has a hole " << DescribeColor(hole);
  EXPECT_GT(band.r, 0.3f) << DescribeColor(band);

  // At 1.1 units from the centre: outside a particle of start size 2 (radius 1), inside one grown by a
  // quarter.
  const Color grown = at({1.4f + 1.1f, -2.5f, 5}), plain = at({-1.4f + 1.1f, 2.5f, 5});
  // The sample is at 1.1 / 1.25 = 88% of the grown radius, near the rim, so a faint red is enough.
  EXPECT_GT(grown.r, 0.05f) << DescribeColor(grown);
  EXPECT_LT(plain.r, 0.02f) << DescribeColor(plain);
}

// With the sky on, the horizon is paler than the background overhead and a far block fades into it, while a
// near block of the same colour keeps its own.
TEST_F(ScreenshotTest, TheSkyIsPalerAtTheHorizonAndFarSurfacesFadeIntoIt) {
  BuildScene();
  camera->sky = true;
  camera->backgroundColor = Color(0.1f, 0.2f, 0.6f);
  camera->transform().SetPosition({0, 3, -9});
  // Looking down by only half a unit over nine keeps the horizon in the picture.
  camera->transform().LookAt({0, 2.5f, 0});
  GameObject* near = CreatePrimitive(PrimitiveType::Cube, "Near");
  near->transform().SetPosition({-2, 2, 0});
  GameObject* far = CreatePrimitive(PrimitiveType::Cube, "Far");
  // The block is 30 units deep, so its front face is at z = 300 - 15 = 285, the depth sampled
  // below.
  far->transform().SetPosition({30, 24, 300});
  far->transform().SetLocalScale({30, 30, 30});
  for (GameObject* block : {near, far}) {
    Material& m = block->GetComponent<MeshRenderer>()->Material();
    // Both blocks are the same unlit red, which leaves distance as the reason for a difference in
    // colour.
    m.SetShader("Unlit");
    m.SetColor(Color(1, 0, 0));
  }
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 2;
  options.screenshotPath = (dir / "sky.png").string();
  ASSERT_EQ(RunDesktop(engine, options), 0);
  Picture pic;
  ASSERT_TRUE(LoadPicture(options.screenshotPath, pic));

  const Color top = SamplePicture(pic, {30, 955, 0});
  // This point is as high as the camera, so it lies on the horizon, and its x of -60 keeps it away
  // from the far block, which spans 15 to 45.
  const Color horizon = SamplePicture(pic, camera->WorldToScreenPoint({-60, 3, 300}));
  EXPECT_GT(top.b, top.r * 2) << DescribeColor(top);
  EXPECT_GT(horizon.r, top.r + 0.2f) << "the horizon is paler " << DescribeColor(horizon) << " "
                                     << DescribeColor(top);

  const Color nearColor = SamplePicture(pic, camera->WorldToScreenPoint({-2, 2, 0}));
  EXPECT_GT(nearColor.r, 0.95f) << DescribeColor(nearColor);
  EXPECT_LT(nearColor.b, 0.05f) << DescribeColor(nearColor);
  const Color farColor = SamplePicture(pic, camera->WorldToScreenPoint({30, 24, 285}));
  // Blue is compared as well as red: a red block without fog would have almost none, as the near
  // one shows.
  EXPECT_LT(std::fabs(farColor.r - horizon.r) + std::fabs(farColor.b - horizon.b), 0.1f)
      << "the far block is lost in the fog " << DescribeColor(farColor) << " " << DescribeColor(horizon);
}

TEST_F(ScreenshotTest, ABadScreenshotPathIsReportedNotFatal) {
  BuildScene();
  DesktopOptions options;
  options.offscreen = true;
  // The folder is never created, so the picture cannot be written; the run must come back with
  // code 2.
  options.screenshotPath = (dir / "missing-folder" / "frame.png").string();
  EXPECT_EQ(RunDesktop(engine, options), 2);
}

}  // namespace
}  // namespace platform
