/*
 * Tests the camera's conversions between world, viewport and screen space, in perspective and
 * orthographic mode, and the choice of the main camera. Screen points have their origin at the
 * bottom left and carry the distance along the view direction in z, so a converted point can be
 * converted back. Results depend on the shared Screen size, which the fixture sets before each
 * test.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  // The expected pixels below follow from this size: the centre is (270, 480) and the aspect ratio
  // is 540 / 960 = 0.5625.
  CameraTest() { Screen::SetSize(540, 960); }
  Camera* MakeCamera(const char* name, bool main = true) {
    GameObject* go = GameObject::Create(name);
    if (main) go->SetTag("MainCamera");
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
  Camera* cam = MakeCamera("Cam");
  cam->transform().SetPosition({2, 8, -10});
  cam->transform().SetEulerAngles({35, 20, 0});
  const Vector3 points[] = {{0, 0, 0}, {3, 1, 4}, {-5, 0.5f, 12}, {2, 8, 30}, {10, -2, 0}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (Vector3 p : points) {
      const std::string what = (ortho ? "ortho " : "persp ") + std::to_string(p.x) + "," +
                               std::to_string(p.y) + "," + std::to_string(p.z);
      Vector3 s = cam->WorldToScreenPoint(p);
      // z is the distance along the view direction.
      EXPECT_NEAR(s.z, Vector3::Dot(p - cam->transform().Position(), cam->transform().Forward()), 1e-3f)
          << what;
      ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f, what);
      // The ray through the screen point passes through the world point.
      Ray ray = cam->ScreenPointToRay(Vector2(s.x, s.y));
      // This dot product is the distance along the ray only because the direction has unit length,
      // which is checked below.
      float along = Vector3::Dot(p - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), p, 2e-3f, what + " ray");
      EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    }
  }
}

TEST_F(CameraTest, ScreenGeometryFollowsFieldOfViewAndScreen) {
  Camera* cam = MakeCamera("Cam");
  cam->fieldOfView = 90;
  // Straight ahead lands on the centre; at distance d the view spans 2d vertically for 90 degrees.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {270, 480, 5}, 1e-3f, "centre");
  // Half of 90 degrees is 45, so at distance 5 the half height is 5 * tan(45) = 5 and y = 5 meets
  // the top edge.
  ExpectNear(cam->WorldToScreenPoint({0, 5, 5}), {270, 960, 5}, 1e-2f, "top edge");
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 5}), {0, 5, 5}, 1e-3f, "viewport top");
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 5}), {5 * 540.0f / 960.0f, 0, 5}, 1e-3f, "viewport right");
  Screen::SetSize(1000, 1000);
  // The aspect ratio is now 1, so the half width is 5 as well and x = 5 meets the right edge.
  ExpectNear(cam->WorldToScreenPoint({5, 0, 5}), {1000, 500, 5}, 1e-2f, "square screen");
  cam->orthographic = true;
  cam->orthographicSize = 4;
  // An orthographic size of 4 is the half height, so (4, -4) is the bottom right corner at
  // whatever depth.
  ExpectNear(cam->WorldToScreenPoint({4, -4, 3}), {1000, 0, 3}, 1e-2f, "ortho corner");
  EXPECT_EQ(cam->ScreenPointToRay(Vector2(500, 500)).direction, Vector3::Forward());
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* untagged = MakeCamera("Untagged", false);
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* a = MakeCamera("A");
  Camera* b = MakeCamera("B");
  EXPECT_EQ(Camera::Main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), b);
  b->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // A tag set long after creation counts too. Here it is the only candidate, as A is disabled and
  // B inactive.
  untagged->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), untagged);
  DestroyImmediate(&untagged->gameObject());
  a->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), a);
}

}  // namespace
}  // namespace platform
