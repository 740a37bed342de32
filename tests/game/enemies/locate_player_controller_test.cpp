/*
 * Tests a fan of rays that reports what it hits and draws itself as a mesh, and a noise source
 * that repeats until it is checked. Each case builds its own scene context and spawns its objects
 * from JSON. A frame is then stepped, which fills the ray results, the mesh and the hit event,
 * while GetRaycastsResult casts anew at the moment it is called. What a ray hits and where the
 * drawn fan ends are checked separately, because some hits are reported and yet drawn through.
 */
#include "game/enemies/locate_player_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/enemies/noise_spammer.h"
#include "game/enemies/vision_types.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/scene_test_context.h"

namespace game::enemies {
namespace {

using platform::Vector3;
using tether::testing::SceneTestContext;

// A fan at the origin looking north (+z), 10 m long, with its mesh on the same object.
std::string Fan(float angle, int rays, const std::string& extra = "") {
  // `extra` is placed directly after the last field, so it must be empty or begin with a comma. A
  // layer mask of -1 has all bits set, which lets the rays hit blocks on any layer.
  return R"({"objects": [{"name": "Fan", "components": [
    {"type": "MeshFilter"}, {"type": "MeshRenderer"},
    {"type": "LocatePlayerController", "rayAngle": )" +
         std::to_string(angle) + R"(, "raysCount": )" + std::to_string(rays) +
         R"(, "rayLenght": 10, "rayLayerMask": -1, "meshFilter": "Fan", "meshRenderer": "Fan")" + extra +
         "}]}]}";
}

// The collider is given no size. The clipped distance of 4.5 for a block centred at 5 relies on
// the default box reaching half a unit to each side.
std::string Block(const std::string& name, Vector3 at, const std::string& tag = "Untagged", int layer = 0) {
  return R"({"objects": [{"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": )" +
         std::to_string(layer) + R"(, "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) +
         "," + std::to_string(at.z) + R"(], "components": [{"type": "BoxCollider"}]}]})";
}

TEST(LocatePlayerController, RayAnglesAndFanMeshShape) {
  struct Case {
    float angle;
    int rays;
    std::vector<float> degrees;  // expected ray angles, left to right
    int triangles;
  };
  // The first ray lies at minus half the angle and the step is angle / rays, so the last ray stops
  // one step short of the right edge: 90 degrees with 3 rays gives -45, -15 and 15, not 45. Each
  // pair of neighbouring rays makes one triangle, so 4 rays give 3 and a single ray gives none.
  const Case cases[] = {
      {90, 3, {-45, -15, 15}, 2},
      {60, 1, {-30}, 0},
      {120, 4, {-60, -30, 0, 30}, 3},
      {90, 0, {}, 0},  // no rays: nothing cast, an apex alone
  };
  for (const Case& c : cases) {
    SceneTestContext ctx{RegisterVisionTypes};
    auto* fan = ctx.Spawn(Fan(c.angle, c.rays))->GetComponent<LocatePlayerController>();
    ctx.Step();
    SCOPED_TRACE(std::to_string(c.angle) + " degrees, " + std::to_string(c.rays) + " rays");
    ASSERT_EQ(fan->RaycastsResult().size(), c.degrees.size());
    for (size_t k = 0; k < c.degrees.size(); ++k) {
      Vector3 end = fan->RaycastsResult()[k].EndPosition;
      // With x passed first, atan2 measures from +z towards +x, so north is 0 and rays to the left
      // are negative.
      EXPECT_NEAR(std::atan2(end.x, end.z) * 180 / 3.14159265f, c.degrees[k], 1e-3f) << k;
      EXPECT_NEAR(end.Magnitude(), 10, 1e-4f);
    }
    const platform::Mesh* mesh = fan->gameObject().GetComponent<platform::MeshFilter>()->SharedMesh();
    ASSERT_EQ(mesh, fan->FanMesh());
    // One vertex for the apex and one for each ray. The triangle list holds three indices per
    // triangle, so 3 rays give 4 vertices and 6 indices.
    EXPECT_EQ(mesh->VertexCount(), c.rays + 1);
    EXPECT_EQ(static_cast<int>(mesh->Triangles().size()), 3 * c.triangles);
    for (const platform::Vector2& uv : mesh->Uv()) EXPECT_TRUE(std::isfinite(uv.y));
    if (c.rays > 0) {
      EXPECT_FLOAT_EQ(mesh->Uv()[0].y, 0.0f);
      EXPECT_NEAR(mesh->Uv()[1].y, 1.0f, 1e-5f) << "an unblocked ray reaches the far end";
    }
  }
}

TEST(LocatePlayerController, WhichPointIsDrawnForEachHit) {
  struct Case {
    const char* name;
    std::string tag;
    int layer;
    std::string fanExtra;
    bool clipped;  // the drawn fan stops at the block
  };
  // A mask of 16 is 1 << 4 and so selects layer 4. The entry "Glass,Water" must match the tag
  // Glass, which shows that one string can list several tags. In the last row the block is ignored
  // by both tag and layer, yet wrapping around the target still clips the fan.
  const Case cases[] = {
      {"plain hit clips", "Untagged", 0, "", true},
      {"ignored tag draws through", "Glass", 0, R"(, "visualIgnoreTags": ["Glass,Water"])", false},
      {"ignored layer draws through", "Untagged", 4, R"(, "visualIgnoreLayerMask": 16)", false},
      {"wrap-around clips ignored hits too", "Glass", 4,
       R"(, "visualIgnoreTags": ["Glass"], "visualIgnoreLayerMask": 16, "visualWrapAroundTarget": true)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTestContext ctx{RegisterVisionTypes};
    // One ray in a 2 degree fan points 1 degree left of north. Over 4.5 units that adds less than
    // 0.001 to the length, well within the tolerance of 0.01.
    auto* fan = ctx.Spawn(Fan(2, 1, c.fanExtra))->GetComponent<LocatePlayerController>();
    ctx.Spawn(Block("Block", Vector3(0, 0, 5), c.tag, c.layer));
    std::vector<platform::Transform*> seen;
    fan->OnRaycastsResultUpdate().Add([&](const std::vector<platform::Transform*>& hits) { seen = hits; });
    ctx.Step();
    ASSERT_EQ(seen.size(), 1u) << "every hit is reported, drawn through or not";
    EXPECT_EQ(seen[0]->gameObject().Name(), "Block");
    // Index 0 is the apex, so index 1 is the end of the only ray.
    const float drawnDistance = fan->LocalRaycastPoints()[1].Magnitude();
    if (c.clipped)
      EXPECT_NEAR(drawnDistance, 4.5f, 0.01f);
    else
      EXPECT_NEAR(drawnDistance, 10.0f, 0.01f);
  }
}

TEST(LocatePlayerController, AWallHidesWhatStandsBehindIt) {
  SceneTestContext ctx{RegisterVisionTypes};
  auto* fan = ctx.Spawn(Fan(2, 1))->GetComponent<LocatePlayerController>();
  ctx.Spawn(Block("Wall", Vector3(0, 0, 3)));
  ctx.Spawn(Block("Player", Vector3(0, 0, 6)));
  ctx.Step();
  std::vector<platform::Transform*> hits = fan->GetRaycastsResult(fan->transform());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->gameObject().Name(), "Wall");

  // Turning the rotatable transform turns the rays: facing east, the wall is out of sight.
  fan->transform().SetRotation(platform::Quaternion::Euler(0, 90, 0));
  // No frame is stepped after the turn, so the result comes from a fresh cast. A ray that hits
  // nothing is left out of the list and adds no null entry.
  EXPECT_TRUE(fan->GetRaycastsResult(fan->transform()).empty());
}

TEST(LocatePlayerController, RecolouringAndHidingTheFan) {
  SceneTestContext ctx{RegisterVisionTypes};
  auto* fan = ctx.Spawn(Fan(90, 3))->GetComponent<LocatePlayerController>();
  fan->ChangeColor(platform::Color(1, 0, 0, 1));
  auto* renderer = fan->gameObject().GetComponent<platform::MeshRenderer>();
  EXPECT_EQ(renderer->Material().GetColor("_BaseColor"), platform::Color(1, 0, 0, 1));
  // Hiding switches off the whole game object and not just its renderer.
  fan->DisableVisionRenderer();
  EXPECT_FALSE(fan->gameObject().ActiveSelf());
}

TEST(NoiseSpammer, RepeatsItsNoiseEveryFrameUntilChecked) {
  SceneTestContext ctx{RegisterVisionTypes};
  auto* spammer = ctx.Spawn(R"({"objects": [{"name": "Radio", "position": [1, 0, 2],
      "components": [{"type": "NoiseSpammer", "isNeedToCheck": true}]}]})")
                      ->GetComponent<NoiseSpammer>();
  int heard = 0;
  spammer->OnNoiseCreated().Add([&](Vector3 at) {
    ++heard;
    EXPECT_EQ(at, Vector3(1, 0, 2));
  });
  // One noise per frame gives 3. After Check the next three frames add none, so the count stays at
  // 3.
  ctx.Step(3);
  EXPECT_EQ(heard, 3);
  spammer->Check();
  ctx.Step(3);
  EXPECT_EQ(heard, 3);
}

}  // namespace
}  // namespace game::enemies
