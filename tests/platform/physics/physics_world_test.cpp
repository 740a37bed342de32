// The service: lifecycle with the engine, determinism, and registration for content.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

#include "platform/core/read_context.h"
#include "platform/core/type_registry.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_types.h"
#include "tests/platform/physics/physics_test_util.h"

namespace {
using namespace platform;
using tether::testing::MakeBox;
using tether::testing::MakeGround;
using tether::testing::MakeSphere;
using tether::testing::PhysicsFixture;
using tether::testing::Recorder;

// A busy little scene: a tumbling pile, a ragdoll-ish chain, a kinematic sweeper, a trigger and a character.
std::vector<uint32_t> RunScene() {
  // Local to the function, so each run builds its own engine and nothing is carried over by the
  // scene code itself.
  PhysicsFixture ctx;
  MakeGround();
  std::vector<GameObject*> moving;
  for (int i = 0; i < 24; ++i) {
    // Four columns 0.6 apart, each box 0.7 higher than the last, with every other group of four
    // shifted in z. Box 5 starts at (0.6, 4.5, 0.4).
    GameObject* box =
        MakeBox("Box" + std::to_string(i), Vector3((i % 4) * 0.6f, 1 + i * 0.7f, (i / 4 % 2) * 0.4f),
                Vector3(0.5f, 0.5f, 0.5f), true);
    // Each box gets a different tilt, so they land on edges and corners and the pile tumbles
    // instead of stacking neatly.
    box->transform().SetRotation(Quaternion::Euler(i * 17.0f, i * 31.0f, 0));
    // No log is set, but the hooks still run and copy contact records, so callbacks are part of
    // what has to be repeatable.
    box->AddComponent<Recorder>();
    moving.push_back(box);
  }
  GameObject* prev = nullptr;
  for (int i = 0; i < 4; ++i) {
    GameObject* link = GameObject::Create("Link" + std::to_string(i));
    link->transform().SetPosition(Vector3(5, 6 - i * 0.6f, 0));
    auto* cap = link->AddComponent<CapsuleCollider>();
    cap->radius = 0.1f;
    cap->height = 0.5f;
    link->AddComponent<Rigidbody>();
    auto* joint = link->AddComponent<CharacterJoint>();
    // The links hang 0.6 apart, so an anchor 0.3 above a link lies midway to the one before: link
    // 1 is at y = 5.4, its anchor at 5.7, and link 0 is at 6.
    joint->anchor = Vector3(0, 0.3f, 0);
    joint->enableProjection = true;
    // The first link has no predecessor and leaves connectedBody as it was created.
    if (prev) joint->connectedBody = prev->GetComponent<Rigidbody>();
    prev = link;
    moving.push_back(link);
  }
  GameObject* sweeper = MakeBox("Sweeper", Vector3(-3, 0.5f, 0), Vector3(0.5f, 1, 4), true);
  sweeper->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* zone = MakeBox("Zone", Vector3(1, 1, 0), Vector3(3, 2, 3), false);
  zone->GetComponent<Collider>()->isTrigger = true;
  GameObject* hero = GameObject::Create("Hero");
  hero->transform().SetPosition(Vector3(-6, 1.1f, 2));
  auto* cc = hero->AddComponent<CharacterController>();
  moving.push_back(hero);
  for (int frame = 0; frame < 200; ++frame) {
    // The target is set before the step that should carry it out. It starts at x = -3 and reaches
    // 0.98 on the last frame.
    sweeper->GetComponent<Rigidbody>()->MovePosition(Vector3(-3 + frame * 0.02f, 0.5f, 0));
    cc->Move(Vector3(0.04f, -0.1f, 0));
    // The boxes were pushed first, so index 3 is Box3. One blast in mid-run disturbs the pile
    // again.
    if (frame == 50) moving[3]->GetComponent<Rigidbody>()->AddExplosionForce(300, Vector3(0, 0, 0), 6);
    ctx.Step();
  }
  std::vector<uint32_t> bits;
  // Holds 24 boxes, 4 links and the hero, so 29 poses of 7 floats give 203 values. The sweeper and
  // the zone are left out.
  for (GameObject* g : moving) {
    Vector3 p = g->transform().Position();
    Quaternion q = g->transform().Rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
      uint32_t b;
      // Copying the raw bits makes the comparison stricter than float equality, which treats 0 and
      // -0 as equal and NaN as unequal to itself.
      std::memcpy(&b, &f, sizeof b);
      bits.push_back(b);
    }
  }
  return bits;
}

TEST(PhysicsWorldTest, TwoRunsOfTheSameSceneGiveBitIdenticalPoses) {
  std::vector<uint32_t> first = RunScene();
  std::vector<uint32_t> second = RunScene();
  // Must stop the test on a mismatch, because the loop indexes both vectors by the first one's
  // size.
  ASSERT_EQ(first.size(), second.size());
  // The printed index locates the difference: value 23 is object 23 / 7 = 3, component 23 % 7 = 2,
  // which is its z position.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

TEST(PhysicsWorldTest, CreatedOnlyWhenSomethingGoesLive) {
  PhysicsFixture ctx;
  GameObject* inactive = GameObject::Create("Inactive");
  // Has to come before the components are added; on an active object a collider goes live and
  // creates the world, as the ball does below.
  inactive->SetActive(false);
  inactive->AddComponent<BoxCollider>();
  inactive->AddComponent<Rigidbody>();
  DestroyImmediate(inactive);  // never active: never touches the world
  EXPECT_EQ(ctx.engine().FindService<PhysicsWorld>(), nullptr);
  // With no world yet, a raycast reports a miss and gravity reads as its default.
  EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Down()));
  EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
  MakeSphere("Ball", Vector3::Zero(), 1, false);
  ASSERT_NE(ctx.engine().FindService<PhysicsWorld>(), nullptr);
  EXPECT_EQ(ctx.engine().FindService<PhysicsWorld>()->SimulatedObjectCount(), 0) << "placed at the next sync";
  // Creating the collider made the world, but the object is counted only once a sync has placed
  // it. A collider without a body counts too.
  Physics::SyncTransforms();
  EXPECT_EQ(ctx.engine().FindService<PhysicsWorld>()->SimulatedObjectCount(), 1);
}

TEST(PhysicsWorldTest, GravityAndLayerMatrixSettings) {
  PhysicsFixture ctx;
  GameObject* ball = MakeSphere("Ball", Vector3::Zero(), 0.5f, true);
  Physics::SetGravity(Vector3(0, 0, 5));
  ctx.Step();
  // One step from rest: 5 * 0.02 = 0.1.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().z, 0.1f, 1e-5f);
  EXPECT_EQ(Physics::Gravity(), Vector3(0, 0, 5));

  // Clears only bit 6, so layer 4 still collides with every other layer, 5 included.
  Physics::SetLayerCollisionMask(4, ~(1u << 6));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 6));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 4)) << "the matrix stays symmetric";
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, 5));
  // Layers are passed in the reverse order to show that either order addresses the same pair.
  Physics::IgnoreLayerCollision(6, 4, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, 6));
  // An out-of-range layer is reported in the log, which is what the test looks for.
  Physics::IgnoreLayerCollision(40, 1);
  EXPECT_TRUE(Log::Contains("layer 40 is outside 0..31", LogLevel::Error));
}

TEST(PhysicsWorldTest, DestroyingAndReenablingEverythingLeavesNoTrace) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* ground = MakeGround();
  // The recorder sits on the ground because the ground survives; an exit caused by the box's
  // removal would have to show up here.
  ground->AddComponent<Recorder>()->log = &log;
  GameObject* box = MakeBox("Box", Vector3(0, 0.5f, 0), Vector3(1, 1, 1), true);
  ctx.Step(3);
  auto& world = *ctx.engine().FindService<PhysicsWorld>();
  EXPECT_EQ(world.SimulatedObjectCount(), 2);
  box->GetComponent<Rigidbody>()->SetEnabled(false);  // the collider turns static
  ctx.Step();
  box->GetComponent<Rigidbody>()->SetEnabled(true);
  ctx.Step();
  EXPECT_EQ(world.SimulatedObjectCount(), 2);
  Destroy(box);  // at the end of the frame, after this frame's step
  ctx.Step();
  // The frame that destroys the box still steps with it and may log a contact, so the log is
  // cleared afterwards and only the following frame is judged.
  log.clear();
  ctx.Step();
  EXPECT_EQ(world.SimulatedObjectCount(), 1);
  EXPECT_TRUE(log.empty()) << "a destroyed collider leaves without an exit";
}

TEST(PhysicsWorldTest, TypesRegisterTheirLevelDataFields) {
  RegisterPhysicsTypes();
  RegisterPhysicsTypes();  // idempotent
  TypeRegistry& r = TypeRegistry::Global();
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"Rigidbody",
       {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "detectCollisions", "constraints"}},
      {"BoxCollider", {"isTrigger", "center", "size"}},
      {"SphereCollider", {"isTrigger", "center", "radius"}},
      {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
      {"MeshCollider", {"isTrigger", "vertices", "triangles"}},
      {"CharacterController", {"center", "radius", "height", "skinWidth", "stepOffset", "slopeLimit"}},
      {"CharacterJoint",
       {"connectedBody", "anchor", "axis", "swingAxis", "lowTwistLimit", "highTwistLimit", "swing1Limit",
        "swing2Limit", "enableProjection", "projectionDistance"}},
  };
  for (auto& [type, fields] : expected) {
    const TypeInfo* info = r.Find(type);
    // Stops here on a missing type, since info is dereferenced next.
    ASSERT_NE(info, nullptr) << type;
    EXPECT_TRUE(info->create) << type;
    for (const char* f : fields) EXPECT_NE(info->FindField(f), nullptr) << type << "." << f;
  }
  // The abstract base is registered too, but has no create function, so level data cannot
  // instantiate it.
  EXPECT_FALSE(r.Find("Collider")->create) << "abstract";
}

TEST(PhysicsWorldTest, ConstraintsReadAsNumberNameOrList) {
  struct Case {
    const char* json;
    bool ok;
    RigidbodyConstraints value;
  };
  // A number must be a valid flag combination: 112 reads as the rotation flags, while 3 is
  // refused. Unknown names and other JSON types fail as well.
  const Case cases[] = {
      {"112", true, RigidbodyConstraints::FreezeRotation},
      {"\"FreezePositionY\"", true, RigidbodyConstraints::FreezePositionY},
      {"[\"FreezePositionX\", \"FreezeRotationZ\"]", true,
       RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationZ},
      {"3", false, RigidbodyConstraints::None},
      {"\"Frozen\"", false, RigidbodyConstraints::None},
      {"true", false, RigidbodyConstraints::None},
  };
  for (const Case& c : cases) {
    ReadContext ctx;
    RigidbodyConstraints v = RigidbodyConstraints::None;
    EXPECT_EQ(FieldCodec<RigidbodyConstraints>::Read(nlohmann::json::parse(c.json), v, ctx), c.ok) << c.json;
    // A failed read must also leave an error in the context, and a good read must leave none.
    EXPECT_EQ(ctx.HasErrors(), !c.ok) << c.json;
    // What v holds after a failed read is not checked, so the None in those rows is only a filler.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.json;
    }
  }
}

}  // namespace
