// Offscreen pictures of material effects and UI drawing through the real SDL + OpenGL path: a translucent
// fan that fades with distance, a decal, a nine-sliced panel with a progress ring, turned arrows and a
// world-space label. TETHER_SCREENSHOT_DIR keeps the pictures.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/create_primitive.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/gl/desktop_app.h"
#include "platform/render/gl/png_file.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_types.h"
#include "platform/render/shader.h"
#include "platform/scene/content_root.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"

namespace platform {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Color At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  }
};

std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

float Difference(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class SurfaceAndUiShotsTest : public ::testing::Test {
 protected:
  SurfaceAndUiShotsTest() {
    RegisterRenderTypes();
    RegisterUiTypes();
    const char* keep = std::getenv("TETHER_SCREENSHOT_DIR");
    keep_ = keep && *keep;
    dir_ = keep_ ? std::filesystem::path(keep)
                 : std::filesystem::temp_directory_path() / ("tether_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~SurfaceAndUiShotsTest() override {
    if (!keep_) std::filesystem::remove_all(dir_);
  }

  Picture Shoot(const std::string& name) {
    DesktopOptions options;
    options.offscreen = true;
    options.frameLimit = 3;
    options.screenshotPath = (dir_ / name).string();
    EXPECT_EQ(RunDesktop(engine, options), 0);
    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(options.screenshotPath.c_str(), &pic.width, &pic.height, &n, 4);
    EXPECT_NE(data, nullptr) << options.screenshotPath;
    if (data) {
      pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 4);
      stbi_image_free(data);
    }
    return pic;
  }

  Camera* MakeCamera(Color background, Vector3 position, Vector3 lookAt) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->backgroundColor = background;
    go->transform().SetPosition(position);
    go->transform().LookAt(lookAt);
    return cam;
  }

  RectTransform* Rect(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                      Vector2 size) {
    auto* rt = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
  }

  Image* Picture2d(const std::string& name, Transform& parent, Vector2 position, Vector2 size,
                   const char* sprite, Color color) {
    auto* image = Rect(name, parent, {0.5f, 0.5f}, position, size)->gameObject().AddComponent<Image>();
    image->sprite = sprite ? Sprite::Builtin(sprite) : nullptr;
    image->color = color;
    return image;
  }

  Engine engine;
  std::filesystem::path dir_;
  bool keep_ = false;
};

// A flat fan in the xz plane: apex at the origin, v running from 0 there to 1 at the rim.
std::shared_ptr<Mesh> FanMesh(float radius, float halfAngleDeg, int segments) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<int> tris;
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / segments;
    const float a = (-halfAngleDeg + 2 * halfAngleDeg * t) * kDeg2Rad;
    v.push_back({0, 0, 0});
    uv.push_back({t, 0});
    v.push_back({std::sin(a) * radius, 0, std::cos(a) * radius});
    uv.push_back({t, 1});
  }
  for (int i = 0; i < segments; ++i) tris.insert(tris.end(), {2 * i, 2 * i + 1, 2 * i + 3});
  mesh->SetVertices(std::move(v));
  mesh->SetUv(std::move(uv));
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateNormals();
  return mesh;
}

TEST_F(SurfaceAndUiShotsTest, ATranslucentFanFadesWithDistanceAndKeepsItsTranslucencyWhenRecoloured) {
  Camera* cam = MakeCamera(Color(0.1f, 0.1f, 0.2f), {0, 9, -3}, {0, 0, 3});
  GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
  ground->GetComponent<MeshRenderer>()->Material().SetColor(Color(0.2f, 0.45f, 0.25f));
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->shadows = LightShadows::None;
  sun->transform().SetEulerAngles({60, 0, 0});

  GameObject* fanGo = GameObject::Create("Fan");
  fanGo->transform().SetPosition({0.8f, 0.02f, 0});
  fanGo->AddComponent<MeshFilter>()->SetSharedMesh(FanMesh(5, 20, 32));
  auto* fanRenderer = fanGo->AddComponent<MeshRenderer>();
  Material& fan = fanRenderer->Material();
  fan.SetShader("Unlit");
  fan.SetRenderMode(RenderMode::Transparent);
  fan.SetDoubleSided(true);
  fan.SetFloat("_Opacity", 0.55f);
  fan.SetFloat("_FadeStart", 0.25f);
  fan.SetFloat("_FadeEnd", 1.0f);
  fan.SetColor(Color(1, 0.85f, 0.1f, 1));  // an opaque colour: the fan must stay see-through
  // A double-sided material shows from below too: a smaller fan turned over.
  GameObject* under = GameObject::Create("Under");
  under->transform().SetPosition({-2.0f, 0.03f, 1});
  under->transform().SetEulerAngles({0, 0, 180});
  under->AddComponent<MeshFilter>()->SetSharedMesh(FanMesh(2.5f, 20, 16));
  under->AddComponent<MeshRenderer>()->SetSharedMaterial(fanRenderer->MaterialPtr());

  Material scorch;
  scorch.SetShader("Unlit");
  scorch.SetRenderMode(RenderMode::Transparent);
  scorch.SetColor(Color(0.05f, 0.03f, 0.03f, 0.85f));
  DecalRenderer::Spawn(&scorch, {-1.9f, 0, 4.3f}, Vector3::Up(), {1, 1}, 20);

  const Picture pic = Shoot("fan.png");
  ASSERT_GT(pic.width, 0);
  auto sample = [&](Vector3 world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < pic.width && y < pic.height) << world.x << "," << world.z;
    return pic.At(std::clamp(x, 0, pic.width - 1), std::clamp(y, 0, pic.height - 1));
  };
  const Color groundColor = sample({2.5f, 0, 1.5f});
  const Color nearApex = sample({0.8f, 0, 1.0f});
  const Color farOut = sample({0.8f, 0, 4.9f});
  const Color middle = sample({0.8f, 0, 3.0f});
  // Near the apex: a blend of yellow over green, neither one nor the other.
  EXPECT_GT(nearApex.r, groundColor.r + 0.3f) << Describe(nearApex);
  EXPECT_LT(nearApex.r, 0.85f) << Describe(nearApex);
  EXPECT_GT(nearApex.g, 0.45f) << Describe(nearApex);
  // Fading outwards to the ground's own colour at the rim.
  EXPECT_GT(Difference(nearApex, groundColor), Difference(middle, groundColor) + 0.05f)
      << Describe(middle) << " vs " << Describe(nearApex);
  EXPECT_LT(Difference(farOut, groundColor), 0.08f) << Describe(farOut) << " vs " << Describe(groundColor);
  // The turned-over fan shows its back face.
  EXPECT_GT(sample({-2.0f, 0, 1.5f}).r, groundColor.r + 0.3f) << Describe(sample({-2.0f, 0, 1.5f}));
  // The decal lies on the ground without flicker: dark, not green.
  const Color mark = sample({-1.9f, 0, 4.3f});
  EXPECT_LT(mark.g, groundColor.g * 0.5f) << Describe(mark);
}

TEST_F(SurfaceAndUiShotsTest, ANineSlicedPanelWithAProgressRingAndLabels) {
  MakeCamera(Color(0.15f, 0.16f, 0.2f), {0, 5, -5}, {0, 0, 0});
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  Transform& root = canvasGo->transform();
  // Screen 540 x 960: the panel spans x 70..470, y 330..630.
  const Color panelColor(0.93f, 0.91f, 0.86f, 1);
  Image* panel = Picture2d("Panel", root, {0, 0}, {400, 300}, "Shapes/RoundedRect", panelColor);
  panel->type = Image::Type::Sliced;
  panel->sprite->border = Vector4(40, 40, 40, 40);

  const Color track(0.55f, 0.55f, 0.6f, 1), gold(0.95f, 0.65f, 0.05f, 1);
  Picture2d("Track", panel->transform(), {0, 10}, {160, 160}, "Shapes/Ring", track);
  Image* ring = Picture2d("Progress", panel->transform(), {0, 10}, {160, 160}, "Shapes/Ring", gold);
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillOrigin = 2;  // from the top
  ring->fillAmount = 0.7f;

  // A progress bar: a track and a horizontal fill from the left.
  Picture2d("Bar Track", panel->transform(), {0, -105}, {300, 26}, nullptr, track);
  Image* bar = Picture2d("Bar", panel->transform(), {0, -105}, {300, 26}, nullptr, gold);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.45f;

  auto* percent = Rect("Percent", panel->transform(), {0.5f, 0.5f}, {0, 10}, {120, 50})
                      ->gameObject()
                      .AddComponent<Text>();
  percent->numberFormat = "P0";
  percent->SetNumber(0.7);
  percent->fontSize = 34;
  percent->alignment = TextAnchor::MiddleCenter;
  percent->color = Color(0.2f, 0.2f, 0.25f);
  auto* title = Rect("Title", root, {0.5f, 0.5f}, {0, 190}, {400, 70})->gameObject().AddComponent<Text>();
  title->numberFormat = "Level {0:D2}";
  title->SetNumber(7);
  title->fontSize = 48;
  title->alignment = TextAnchor::MiddleCenter;
  title->color = Color::White();
  title->outlineColor = Color(0.1f, 0.1f, 0.3f, 1);
  title->outlineWidth = 3;
  title->shadowOffset = {3, -4};

  // A row of icons laid out by a group, under the panel.
  RectTransform* row = Rect("Icons", root, {0.5f, 0.5f}, {0, -210}, {400, 70});
  auto* group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  group->spacing = 16;
  group->childAlignment = TextAnchor::MiddleCenter;
  const char* icons[] = {"Shapes/Star", "Shapes/Key", "Shapes/Coin", "Shapes/Check", "Shapes/Circle"};
  for (const char* icon : icons) Picture2d(icon, row->transform(), {}, {60, 60}, icon, gold);

  const Picture pic = Shoot("panel_ring.png");
  ASSERT_EQ(pic.width, 540);
  const Color bg = pic.At(20, 20);
  // Rounded corners: the rectangle's very corner shows what lies below; the edges' middles are panel.
  EXPECT_LT(Difference(pic.At(72, 332), bg), 0.1f) << Describe(pic.At(72, 332));
  EXPECT_LT(Difference(pic.At(270, 334), panelColor), 0.06f) << Describe(pic.At(270, 334));
  EXPECT_LT(Difference(pic.At(74, 480), panelColor), 0.06f) << Describe(pic.At(74, 480));
  // The ring (centre 270, 490; outer radius 72, inner 54): filled clockwise from the top for 70 %.
  const Color right = pic.At(270 + 63, 490);  // a quarter: filled
  const Color left = pic.At(270 - 63, 490);   // three quarters: not yet
  const Color top = pic.At(270, 490 + 63);    // the start
  EXPECT_LT(Difference(right, gold), 0.08f) << Describe(right);
  EXPECT_LT(Difference(top, gold), 0.08f) << Describe(top);
  EXPECT_LT(Difference(left, track), 0.08f) << Describe(left);
  EXPECT_LT(Difference(pic.At(270 + 30, 490 + 30), panelColor), 0.06f);  // the hole shows the panel
  // Crisp: across the ring's outer edge the colour changes within two pixels.
  int ramp = 0;
  for (int x = 270 + 66; x < 270 + 80; ++x)
    ramp += Difference(pic.At(x, 490), gold) > 0.1f && Difference(pic.At(x, 490), panelColor) > 0.1f;
  EXPECT_LE(ramp, 2);
  // The bar (x 120..420, y 372..398) is gold up to 45 % and the track after.
  EXPECT_LT(Difference(pic.At(200, 385), gold), 0.08f) << Describe(pic.At(200, 385));
  EXPECT_LT(Difference(pic.At(300, 385), track), 0.08f) << Describe(pic.At(300, 385));
  // The icons sit centred in their row: the middle one (a coin) covers the row's centre.
  EXPECT_LT(Difference(pic.At(270, 270), gold), 0.08f) << Describe(pic.At(270, 270));
  // The outlined title: dark outline pixels and white glyph pixels both appear.
  int white = 0, outline = 0;
  for (int y = 650; y < 710; ++y)
    for (int x = 120; x < 420; ++x) {
      const Color c = pic.At(x, y);
      white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
      outline += Difference(c, Color(0.1f, 0.1f, 0.3f)) < 0.1f;
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(outline, 100);
}

TEST_F(SurfaceAndUiShotsTest, TurnedArrowsPointWhereTheyAreTurnedAndWorldLabelsStandInTheScene) {
  Camera* cam = MakeCamera(Color(0.12f, 0.12f, 0.16f), {0, 6, -8}, {0, 0, 0});
  GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
  ground->GetComponent<MeshRenderer>()->Material().SetColor(Color(0.85f, 0.85f, 0.8f));
  GameObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 30, 0});

  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  const Color red(0.9f, 0.15f, 0.1f, 1);
  // Arrows around the screen's edge, each turned to point off-screen: up, left (90), down-right (-135).
  struct Arrow {
    Vector2 at;
    float angle;
  };
  const Arrow arrows[] = {{{0, 380}, 0}, {{-200, 0}, 90}, {{180, -360}, -135}};
  for (const Arrow& a : arrows) {
    Image* image = Picture2d("Arrow", canvasGo->transform(), a.at, {90, 90}, "Shapes/Arrow", red);
    image->transform().SetLocalEulerAngles({0, 0, a.angle});
  }

  // A world-space label above the ground, facing the camera.
  GameObject* sign = GameObject::Create("Sign");
  sign->transform().SetPosition({0, 1.2f, 0});
  sign->transform().SetRotation(cam->transform().Rotation());
  sign->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  sign->AddComponent<RectTransform>()->sizeDelta = {360, 90};
  sign->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  Image* plate = Picture2d("Plate", sign->transform(), {}, {360, 90}, "Shapes/RoundedRect",
                           Color(0.1f, 0.3f, 0.8f, 0.9f));
  plate->type = Image::Type::Sliced;
  auto* label =
      Rect("Label", sign->transform(), {0.5f, 0.5f}, {}, {360, 90})->gameObject().AddComponent<Text>();
  label->text = "Swipe to pull";
  label->fontSize = 44;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::White();
  label->shadowOffset = {2, -2};

  const Picture pic = Shoot("arrows_world_label.png");
  ASSERT_EQ(pic.width, 540);
  // Centres: up arrow (270, 860), left arrow (70, 480), down-right arrow (450, 120). Each tip lies 36 px
  // from its centre in the turned direction; the opposite point (beside the shaft) is background.
  struct Probe {
    Vector2 centre, dir;
  };
  const float s = std::sqrt(0.5f);
  const Probe probes[] = {{{270, 840}, {0, 1}}, {{70, 480}, {-1, 0}}, {{450, 120}, {s, -s}}};
  for (const Probe& p : probes) {
    const Vector2 tip = p.centre + p.dir * 34.0f;
    const Vector2 back = p.centre + Vector2(p.dir.y, -p.dir.x) * 30.0f - p.dir * 25.0f;  // beside the shaft
    EXPECT_LT(Difference(pic.At(static_cast<int>(tip.x), static_cast<int>(tip.y)), red), 0.1f)
        << p.centre.x << "," << p.centre.y;
    EXPECT_GT(Difference(pic.At(static_cast<int>(back.x), static_cast<int>(back.y)), red), 0.3f)
        << p.centre.x << "," << p.centre.y;
  }
  // The world label's plate shows blue where the sign stands, right of the words.
  const Vector3 at = cam->WorldToScreenPoint({1.62f, 1.2f, 0});
  const Color plateColor = pic.At(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(plateColor.b, plateColor.r + 0.3f) << Describe(plateColor);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A main camera looking along +z over black, two metres up and down from the middle: 240 pixels a metre.
GameObject* BlackOrthographicCamera() {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  Camera* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::Black();
  cam->orthographic = true;
  cam->orthographicSize = 2;
  return camGo;
}

// An empty picture when the file cannot be read.
Picture ReadPicture(const std::string& path) {
  Picture pic;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &n, 4);
  if (data) {
    pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 4);
    stbi_image_free(data);
  }
  return pic;
}

// One frame of a white unlit cube filling the middle of a black screen, after `setUp` changed it.
Picture RenderCube(const std::filesystem::path& file,
                   const std::function<void(Material&, Transform&)>& setUp) {
  Engine engine;
  BlackOrthographicCamera();
  GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
  cube->transform().SetPosition({0, 0, 5});
  cube->transform().SetLocalScale({2, 2, 2});
  Material& m = cube->GetComponent<MeshRenderer>()->Material();
  m.SetShader("Unlit");
  m.SetColor(Color::White());
  setUp(m, cube->transform());
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 2;
  options.screenshotPath = file.string();
  EXPECT_EQ(RunDesktop(engine, options), 0);
  return ReadPicture(options.screenshotPath);
}

TEST_F(SurfaceAndUiShotsTest, ShadersReadMaterialPropertiesAndGlobals) {
  // The cube covers x 30..510, y 240..720 of the 540 x 960 screen (240 pixels a unit); brightness is probed
  // at its centre, near its upper right and near its upper left corner. A negative figure means "brighter
  // than 0.35".
  struct Case {
    const char* what;
    std::function<void(Material&, Transform&)> setUp;
    float centre, upRight, upLeft;
  };
  const Case cases[] = {
      {"plain", [](Material&, Transform&) {}, 1, 1, 1},
      {"shrunk to a fifth", [](Material& m, Transform&) { m.SetFloat("_Scale", 0.2f); }, 1, 0, 0},
      {"dissolved away", [](Material& m, Transform&) { m.SetFloat("_Dissolve", 1); }, 0, 0, 0},
      {"opaque ignores alpha", [](Material& m, Transform&) { m.SetColor(Color(1, 1, 1, 0.2f)); }, 1, 1, 1},
      {"transparent blends alpha",
       [](Material& m, Transform&) {
         m.SetRenderMode(RenderMode::Transparent);
         m.SetColor(Color(1, 1, 1, 0.5f));
       },
       0.5f, 0.5f, 0.5f},
      {"the global bend leans the top to the right",
       [](Material& m, Transform& t) {
         t.SetEulerAngles({0, 90, 0});  // mesh z runs along world x
         m.SetFloat("_ClawBendScale", 1);
         Shader::SetGlobalFloat("_ClawBend", 0.6f);
       },
       1, 1, 0},
      {"capture glow adds light",
       [](Material& m, Transform&) {
         m.SetColor(Color(0.2f, 0.2f, 0.2f, 1));
         m.SetFloat("_CapTime", 0.84f);
       },
       -1, -1, -1},
  };
  for (const Case& c : cases) {
    const Picture pic = RenderCube(dir_ / "cube.png", c.setUp);
    ASSERT_EQ(pic.width, 540) << c.what;
    const float got[3] = {pic.At(270, 480).g, pic.At(500, 700).g, pic.At(60, 700).g};
    const float want[3] = {c.centre, c.upRight, c.upLeft};
    for (int i = 0; i < 3; ++i) {
      if (want[i] >= 0) {
        EXPECT_NEAR(got[i], want[i], 0.03f) << c.what << " probe " << i;
      } else {
        EXPECT_GT(got[i], 0.35f) << c.what << " probe " << i;  // 0.2 without the glow
      }
    }
  }
}

// What the camera cannot see may still shade what it sees: a pillar beside the view casts onto the ground in
// it, while the view itself skips drawing the pillar.
TEST_F(SurfaceAndUiShotsTest, APillarOutsideTheViewStillCastsItsShadowIntoIt) {
  Engine engine;
  GameObject* camGo = BlackOrthographicCamera();  // from above: x -1.125..1.125 and z -2..2
  camGo->transform().SetPosition({0, 10, 0});
  camGo->transform().SetEulerAngles({90, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->shadowStrength = 1;
  sun->transform().SetEulerAngles({45, -90, 0});  // towards -x and down
  GameObject* ground = CreatePrimitive(PrimitiveType::Cube, "Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->transform().SetLocalScale({20, 1, 20});
  GameObject* pillar = CreatePrimitive(PrimitiveType::Cube, "Pillar");
  pillar->transform().SetPosition({2.5f, 3, 0});  // x 2..3, z -0.5..0.5, 6 m tall: its shadow runs to x -3.5
  pillar->transform().SetLocalScale({1, 6, 1});
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 2;
  options.screenshotPath = (dir_ / "pillar.png").string();
  ASSERT_EQ(RunDesktop(engine, options), 0);
  const Picture pic = ReadPicture(options.screenshotPath);
  ASSERT_EQ(pic.width, 540) << options.screenshotPath;
  const Color shaded = pic.At(270, 480), lit = pic.At(270, 840);
  EXPECT_LT(shaded.g, lit.g - 0.15f) << "shadow " << Describe(shaded) << " beside sunlight " << Describe(lit);
}

// Materials with different effects draw in one frame with different builds of the lit shader, and an effect
// switched on during play takes effect on the next frame.
TEST_F(SurfaceAndUiShotsTest, EffectsChangedDuringPlayShowOnTheNextFrameBesideOtherMaterials) {
  Engine engine;
  BlackOrthographicCamera();
  auto cube = [](float x, const char* shader) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Cube");
    go->transform().SetPosition({x, 0, 5});
    Material& m = go->GetComponent<MeshRenderer>()->Material();
    m.SetShader(shader);
    m.SetColor(Color::White());
    return &m;
  };
  Material* fading = cube(-0.5f, "Unlit");  // left: x 30..270 on screen
  Material* shiny = cube(0.5f, "Lit");      // right: x 270..510
  shiny->SetFloat("_Smoothness", 0.5f);
  DesktopOptions options;
  options.offscreen = true;
  options.frameLimit = 3;
  options.screenshotPath = (dir_ / "switched.png").string();
  int framesBefore = 0;
  options.beforeFrame = [&](DesktopFrame& frame) {
    if (frame.index == 2) fading->SetFloat("_Dissolve", 1);
    if (frame.index < 2) ++framesBefore;
  };
  ASSERT_EQ(RunDesktop(engine, options), 0);
  ASSERT_EQ(framesBefore, 2);
  const Picture pic = ReadPicture(options.screenshotPath);
  ASSERT_EQ(pic.width, 540) << options.screenshotPath;
  EXPECT_LT(pic.At(150, 480).g, 0.05f) << "the dissolved cube still shows: " << Describe(pic.At(150, 480));
  // Lit by the default sun and sky: well above black, below the unlit white.
  const Color lit = pic.At(390, 480);
  EXPECT_GT(lit.g, 0.25f) << Describe(lit);
  EXPECT_LT(lit.g, 0.98f) << Describe(lit);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(SurfaceAndUiShotsTest, SpritesDrawFromPngFilesAndAnUnreadableFileOnlyLosesThePicture) {
  // A 4 x 4 picture: the top half red, the bottom half blue (rows top first, as PNG stores them).
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tether_png_sprite_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Sprites");
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool top = y < 2;
      rgba.insert(rgba.end(),
                  {static_cast<uint8_t>(top ? 255 : 0), 0, static_cast<uint8_t>(top ? 0 : 255), 255});
    }
  ASSERT_TRUE(WritePng((root / "Sprites/halves.png").string(), 4, 4, rgba));
  const std::filesystem::path previous = ContentRoot::Get();
  ContentRoot::Set(root);

  MakeCamera(Color::Black(), {0, 0, -5}, {0, 0, 0});
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  auto file = std::make_unique<Sprite>();
  file->texture = "Sprites/halves.png";
  file->pixelSize = {4, 4};
  auto missing = std::make_unique<Sprite>();
  missing->texture = "../outside.png";  // never read: content stays inside its folder
  Picture2d("File", canvasGo->transform(), {0, 100}, {200, 200}, nullptr, Color::White())->sprite =
      file.get();
  Picture2d("Missing", canvasGo->transform(), {0, -200}, {100, 100}, nullptr, Color::Green())->sprite =
      missing.get();

  Log::Clear();
  const Picture pic = Shoot("png_sprite.png");
  ContentRoot::Set(previous);
  std::filesystem::remove_all(root);
  ASSERT_EQ(pic.width, 540);
  EXPECT_LT(Difference(pic.At(270, 630), Color(1, 0, 0)), 0.05f) << Describe(pic.At(270, 630));  // upper half
  EXPECT_LT(Difference(pic.At(270, 530), Color(0, 0, 1)), 0.05f) << Describe(pic.At(270, 530));  // lower half
  // The unreadable one draws its plain colour and is reported once.
  EXPECT_LT(Difference(pic.At(270, 280), Color(0, 1, 0)), 0.05f) << Describe(pic.At(270, 280));
  int reports = 0;
  for (const auto& line : Log::Lines()) reports += line.text.find("../outside.png") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace platform
