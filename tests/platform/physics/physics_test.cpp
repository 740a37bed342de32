// Queries: rays, sphere casts, overlaps and penetration, with masks, triggers and a stable order.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "tests/platform/physics/physics_test_util.h"

namespace {
using namespace platform;
using tether::testing::MakeBox;
using tether::testing::MakeGround;
using tether::testing::MakeSphere;
using tether::testing::PhysicsFixture;

// Checks that physics queries return the right collider, distance and order, and that they see
// scene changes made just before them. Tests place simple shapes so that the expected distance
// follows from their sizes, then call the static functions of Physics, mostly without running a
// simulation step. Several change transforms, fields or layers between two queries, because a
// query has to bring the world up to date before it searches; QueryBatch is the deliberate
// exception. The last tests cover mesh colliders and the geometry that colliders report about
// themselves.
TEST(PhysicsTest, RaycastRespectsLayerMasksAndTheTriggerOption) {
  PhysicsFixture ctx;
  // Looking down from above: a trigger on top, a layer-8 slab below it, the ground at the bottom.
  GameObject* trigger = MakeBox("Trigger", Vector3(0, 6, 0), Vector3(2, 1, 2), false);
  trigger->GetComponent<Collider>()->isTrigger = true;
  GameObject* slab = MakeBox("Slab", Vector3(0, 3, 0), Vector3(2, 1, 2), false);
  slab->SetLayer(8);
  MakeGround();

  // The ray starts at y = 10. The trigger's top is at 6.5, the slab's at 3.5 and the ground's at
  // 0, which gives the distances 3.5, 6.5 and 10. The mask ~(1 << 8) removes the slab alone, and 1
  // << 4 selects a layer nothing is on.
  struct Case {
    int mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;
    float distance;
  };
  const Case cases[] = {
      {Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, true, "Trigger", 3.5f},
      {Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, false, "Slab", 6.5f},
      {Physics::kAllLayers, QueryTriggerInteraction::Ignore, true, "Slab", 6.5f},
      {Physics::kAllLayers, QueryTriggerInteraction::Collide, false, "Trigger", 3.5f},
      {~(1 << 8), QueryTriggerInteraction::Ignore, true, "Ground", 10.0f},
      {1 << 8, QueryTriggerInteraction::Collide, true, "Slab", 6.5f},
      {1 << 4, QueryTriggerInteraction::Collide, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    // The global switch matters just for UseGlobal. The rows with an explicit Ignore or Collide
    // set it to the opposite value to show that the argument wins.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    bool any =
        Physics::Raycast(Vector3(0, 10, 0), Vector3::Down(), hit, Physics::kInfinity, c.mask, c.triggers);
    // This is an ASSERT because an unexpected miss would otherwise go on to read hit.collider,
    // which has nothing to point to.
    ASSERT_EQ(any, c.expected != nullptr) << c.mask;
    if (!any) continue;
    EXPECT_EQ(hit.collider->gameObject().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // These objects have no Rigidbody, so the hit's transform is that of the collider itself. For
    // a part of a body it is the body's, as the compound test shows.
    EXPECT_EQ(hit.transform, &hit.collider->transform());
  }
}

TEST(PhysicsTest, RaysMayBeUnlimitedOrShort) {
  PhysicsFixture ctx;
  MakeBox("Far", Vector3(0, 0, 5000), Vector3(2, 2, 2), false);
  RaycastHit hit;
  // The direction has length 3, yet the distance must come out in world units: the box's near face
  // is at 4999. If the direction were not normalised, the result would be a third of that.
  ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3(0, 0, 3), hit));
  EXPECT_NEAR(hit.distance, 4999.0f, 0.01f);
  // The limits lie on both sides of the face at 4999, one short of it and one just past it, while
  // the calls without a limit have to reach it by default.
  EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), 4998.0f));
  EXPECT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), 4999.5f));
  EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Back()));
  EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Zero())) << "no direction";
}

TEST(PhysicsTest, RaycastReportsTheBodyOfACompoundPart) {
  PhysicsFixture ctx;
  GameObject* root = GameObject::Create("Cart");
  root->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* left = GameObject::Create("Left", &root->transform());
  left->transform().SetLocalPosition(Vector3(-2, 0, 0));
  left->AddComponent<BoxCollider>();
  GameObject* right = GameObject::Create("Right", &root->transform());
  right->transform().SetLocalPosition(Vector3(2, 0, 0));
  right->AddComponent<SphereCollider>();
  // Just this part changes its layer, while the left part and the root keep theirs. The masked
  // rays at the end can therefore tell filtering by part from filtering by body.
  right->SetLayer(9);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3::Down(), hit));
  EXPECT_EQ(hit.collider, right->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
  // The collider names the part that was hit, but rigidbody and transform both lead to the root
  // that owns the body.
  EXPECT_EQ(hit.transform, &root->transform());
  // The mask applies to each part, not to the body as a whole.
  EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, 0), Vector3::Down(), 100, ~(1 << 9)));
  EXPECT_TRUE(Physics::Raycast(Vector3(-2, 5, 0), Vector3::Down(), 100, ~(1 << 9)));
}

TEST(PhysicsTest, ARayStopsAtTheNearestSurfaceWhateverOrderThingsWereMadeIn) {
  PhysicsFixture ctx;
  // The boxes are made neither near to far nor far to near, so returning the first or the last one
  // created would fail from both ends of the row.
  for (float z : {9.0f, 4.0f, 12.0f, 6.0f})
    MakeBox("Box " + std::to_string(static_cast<int>(z)), Vector3(0, 0, z), Vector3::One(), false);
  // One body whose parts are listed far to near, turned and scaled; the corner ball's box lies across the ray
  // but the ball itself does not.
  GameObject* rack = GameObject::Create("Rack");
  rack->transform().SetPosition(Vector3(10, 0, 0));
  rack->AddComponent<Rigidbody>()->isKinematic = true;
  auto part = [&](const std::string& name, Vector3 at) {
    GameObject* go = GameObject::Create(name, &rack->transform());
    go->transform().SetLocalPosition(at);
    return go;
  };
  part("Far", Vector3(0, 0, 8))->AddComponent<BoxCollider>();
  GameObject* scaled = part("Scaled", Vector3(0, 0, 6.5f));
  // The default radius of 0.5 doubles to 1, so this ball spans z 5.5 to 7.5 within the rack. The
  // scale has to reach the shape inside the compound body as well as its position.
  scaled->transform().SetLocalScale(Vector3(2, 2, 2));
  scaled->AddComponent<SphereCollider>();
  // The centre is about 0.64 away from the ray along the rack's axis, more than the radius of 0.5,
  // though 0.45 on each axis keeps the ray inside the bounding box. A test against boxes alone
  // would report a hit near z = 1.5.
  part("Corner", Vector3(0.45f, 0.45f, 2))->AddComponent<SphereCollider>();
  GameObject* lying = part("Lying", Vector3(0, 0, 5));
  // A quarter turn about z lays the upright capsule along x, across the ray. The ray then meets
  // its side at 5 - 0.25 = 4.75.
  lying->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
  auto* capsule = lying->AddComponent<CapsuleCollider>();
  capsule->radius = 0.25f;
  capsule->height = 3;
  // Capsules along their own x and z, away from the rest.
  for (int axis : {0, 2}) {
    GameObject* go = GameObject::Create(axis == 0 ? "AlongX" : "AlongZ");
    // Axis 0 goes to x = 20 and axis 2 to x = 40, the places the rays in the table aim at.
    go->transform().SetPosition(Vector3(20 + 10 * axis, 0, 5));
    auto* c = go->AddComponent<CapsuleCollider>();
    c->direction = axis;
    c->radius = 0.5f;
    c->height = 4;
  }

  // Rays off the centre line meet a curved surface later. AlongX is 4 long with radius 0.5, so its
  // end ball is centred 1.5 from the middle, at x = 21.5. The ray at 21.7 is 0.2 off that centre
  // and hits at 5 - sqrt(0.25 - 0.04), about 4.54. The ray at y = -0.3 passes under Lying, whose
  // radius is 0.25, and so reaches Scaled.
  struct Case {
    Vector3 origin, direction;
    const char* name;
    float distance;
  } cases[] = {
      {Vector3(0, 0, 0), Vector3::Forward(), "Box 4", 3.5f},
      {Vector3(0, 0, 20), Vector3::Back(), "Box 12", 7.5f},
      {Vector3(10, 0, 0), Vector3::Forward(), "Lying", 4.75f},
      {Vector3(10, 0, 20), Vector3::Back(), "Far", 11.5f},
      {Vector3(10, -0.3f, 0), Vector3::Forward(), "Scaled", 5.5f + 1 - std::sqrt(1 - 0.09f)},
      {Vector3(21.7f, 0, 0), Vector3::Forward(), "AlongX", 5 - std::sqrt(0.25f - 0.04f)},  // on the end ball
      {Vector3(20, 5, 5), Vector3::Down(), "AlongX", 4.5f},
      {Vector3(40, 0, 0), Vector3::Forward(), "AlongZ", 3},
      {Vector3(40, 0.3f, 10), Vector3::Back(), "AlongZ", 3 + 0.5f - std::sqrt(0.25f - 0.09f)},
  };
  // Rays that hear triggers and rays that do not take different walks through the world.
  for (auto triggers : {QueryTriggerInteraction::Collide, QueryTriggerInteraction::Ignore}) {
    for (const Case& c : cases) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit, 100, ~0, triggers)) << c.name;
      EXPECT_EQ(hit.collider->gameObject().Name(), c.name);
      EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.name;
    }
    // A reach of 2.1 goes past the middle of the corner ball at z = 2 but stops well before Lying
    // at 4.75, so a hit here could come from nothing but the corner ball's box.
    EXPECT_FALSE(Physics::Raycast(Vector3(10, 0, 0), Vector3::Forward(), 2.1f, ~0, triggers))
        << "past the ball";
  }
}

TEST(PhysicsTest, AFanOfRaysFindsWhatEachRayWouldFindAlone) {
  PhysicsFixture ctx;
  MakeGround();
  // The angle grows by 0.7 radians per object and the distance by one unit, which spreads boxes
  // and balls around the origin at differing depths. Some have bodies and some do not, so the fan
  // meets both kinds.
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.7f;
    MakeBox("Box " + std::to_string(i), Vector3(std::sin(a) * (3 + i), 0.5f, std::cos(a) * (3 + i)),
            Vector3(1, 1 + 0.2f * static_cast<float>(i % 3), 1), i % 2 == 0);
    MakeSphere("Ball " + std::to_string(i), Vector3(std::cos(a) * (4 + i), 1, std::sin(a) * (2 + i)), 0.6f,
               i % 3 == 0);
  }
  // This trigger stands in the way of the rays that go roughly along z. Without it the passes with
  // Ignore and Collide could not give different answers.
  MakeSphere("Trigger", Vector3(0, 1, 5), 1.5f, false)->GetComponent<Collider>()->isTrigger = true;
  std::vector<Vector3> directions;
  // Forty steps of 0.157 radians make almost exactly one full turn. Every fifth ray also dips
  // slightly, which leaves its direction a little longer than one unit and lets it reach the
  // ground.
  for (int k = 0; k < 40; ++k) {
    const float a = static_cast<float>(k) * 0.157f;
    directions.emplace_back(std::sin(a), k % 5 == 0 ? -0.1f : 0.0f, std::cos(a));
  }
  directions.emplace_back(Vector3::Zero());  // no direction: a miss, as alone
  const Vector3 origin(0.2f, 1, 0.1f);
  for (auto triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
    for (float reach : {4.0f, 12.0f, Physics::kInfinity}) {
      // A fresh vector for each pass starts with empty hits, so a collider left over from the pass
      // before cannot be taken for a result.
      std::vector<RaycastHit> fan(directions.size());
      int found = Physics::RaycastFan(origin, directions, fan, reach, ~0, triggers);
      int alone = 0;
      for (size_t k = 0; k < directions.size(); ++k) {
        RaycastHit hit;
        const bool hitAlone = Physics::Raycast(origin, directions[k], hit, reach, ~0, triggers);
        alone += hitAlone;
        // A null collider is how the fan marks a ray that missed, so results keep the index of
        // their direction. The ASSERT stops the test before the hits of a mismatched pair are
        // compared.
        ASSERT_EQ(fan[k].collider != nullptr, hitAlone) << "ray " << k << " reach " << reach;
        if (!hitAlone) continue;
        EXPECT_EQ(fan[k].collider, hit.collider) << "ray " << k;
        // Distance and point are compared exactly, without a tolerance: the fan has to return the
        // very values of the single ray, not merely close ones.
        EXPECT_EQ(fan[k].distance, hit.distance) << "ray " << k;
        EXPECT_EQ(fan[k].point, hit.point) << "ray " << k;
      }
      EXPECT_EQ(found, alone);
      // If the scene were empty, every comparison above would pass with nothing found. This guards
      // against such a hollow success.
      EXPECT_GT(found, 5) << "the scene is meant to be hit";
    }
  }
  // Fewer hits than rays: only as many rays are cast.
  RaycastHit two[2];
  EXPECT_LE(Physics::RaycastFan(origin, directions, two), 2);
}

TEST(PhysicsTest, OverlapResultsComeInCreationOrderAndTheBufferCapsThem) {
  PhysicsFixture ctx;
  // Created in a shuffled spatial order.
  const float xs[] = {3, -2, 0.5f, -4, 1.5f, -0.5f, 4, -3};
  std::vector<Collider*> created;
  for (float x : xs)
    created.push_back(
        MakeSphere("S" + std::to_string(x), Vector3(x, 0, 0), 0.4f, false)->GetComponent<Collider>());
  MakeSphere("FarAway", Vector3(0, 50, 0), 0.4f, false);
  std::vector<Collider*> found = Physics::OverlapSphere(Vector3::Zero(), 5);
  // The expected list is the order of creation, 3, -2, 0.5 and so on, which matches neither
  // position nor distance. FarAway, 50 units up, must be missing.
  EXPECT_EQ(found, created);

  Collider* buffer[3] = {};
  // Eight spheres overlap but the call returns 3, the number written and not the number found.
  // What is kept is the first three created, even though others lie nearer to the centre.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3::Zero(), 5, buffer, 3), 3);
  EXPECT_EQ(std::vector<Collider*>(buffer, buffer + 3),
            std::vector<Collider*>(created.begin(), created.begin() + 3));
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3::Zero(), 5, buffer, 0), 0);
  // Touching counts; a gap does not.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0.5f, 0.9f, 0), 0.5f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.5f, 0.95f, 0), 0.5f).empty());
}

TEST(PhysicsTest, AQueryBatchSyncsOnceAndTheNextQueryAfterItSeesEverything) {
  PhysicsFixture ctx;
  GameObject* box = MakeBox("Box", Vector3::Zero(), Vector3(1, 1, 1), false);
  ctx.Step();
  auto hits = [](Vector3 origin) { return Physics::Raycast(origin, Vector3::Down(), 100); };
  // No query or step follows this move before the batch opens, so the change is still pending when
  // the first query inside runs.
  box->transform().SetPosition(Vector3(0, 0, 5));
  {
    // The batch lasts as long as this object, and the block's closing brace ends it. The object
    // needs a name: an unnamed temporary would end within its own statement.
    const Physics::QueryBatch outer;
    EXPECT_TRUE(hits(Vector3(0, 5, 5))) << "the first query of a batch syncs";
    box->transform().SetPosition(Vector3(0, 0, 10));
    {
      const Physics::QueryBatch inner;
      EXPECT_TRUE(hits(Vector3(0, 5, 5))) << "later queries of the batch see the world of the first";
      EXPECT_FALSE(hits(Vector3(0, 5, 10)));
    }
    EXPECT_FALSE(hits(Vector3(0, 5, 10))) << "an inner batch ending does not end the outer one";
    Physics::SyncTransforms();
    EXPECT_TRUE(hits(Vector3(0, 5, 10))) << "an explicit sync always applies";
    // Moved inside the batch after the last sync, and not queried there. The two checks after the
    // block show that the first ordinary query picks the change up.
    box->transform().SetPosition(Vector3(0, 0, 15));
  }
  EXPECT_TRUE(hits(Vector3(0, 5, 15)));
  EXPECT_FALSE(hits(Vector3(0, 5, 10)));
}

TEST(PhysicsTest, QueriesSeeChangesWrittenByCodeAtOnce) {
  PhysicsFixture ctx;
  GameObject* box = MakeBox("Box", Vector3::Zero(), Vector3(1, 1, 1), false);
  GameObject* mover = MakeBox("Mover", Vector3(10, 0, 0), Vector3(1, 1, 1), true);
  mover->GetComponent<Rigidbody>()->isKinematic = true;
  ctx.Step();
  auto hitName = [](Vector3 origin) {
    RaycastHit hit;
    // A miss gives an empty name, so that hits and misses can be compared in one expression
    // without touching an unset collider.
    return Physics::Raycast(origin, Vector3::Down(), hit) ? hit.collider->gameObject().Name() : std::string();
  };
  EXPECT_EQ(hitName(Vector3(0, 5, 0)), "Box");
  // Moved, rescaled, relayered, disabled: each visible to the very next query.
  box->transform().SetPosition(Vector3(0, 0, 20));
  EXPECT_EQ(hitName(Vector3(0, 5, 0)), "");
  EXPECT_EQ(hitName(Vector3(0, 5, 20)), "Box");
  mover->transform().SetPosition(Vector3(0, 0, -20));
  EXPECT_EQ(hitName(Vector3(0, 5, -20)), "Mover");
  box->SetLayer(7);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 20), Vector3::Down(), 100, ~(1 << 7)));
  // This writes a field directly, with no setter call to announce the change. The box is centred
  // at z = 20 and now spans 15 to 25, so the ray at 24 hits where it would have missed before.
  box->GetComponent<BoxCollider>()->size = Vector3(1, 1, 10);
  EXPECT_EQ(hitName(Vector3(0, 5, 24)), "Box");
  box->transform().SetLocalScale(Vector3(1, 0, 1));
  EXPECT_EQ(hitName(Vector3(0, 5, 20)), "") << "a zero scale overlaps nothing";
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 20), 2).empty());
  // Restoring the scale has to bring the collider back into the world. A shape dropped for its
  // zero scale must not be lost for good.
  box->transform().SetLocalScale(Vector3::One());
  EXPECT_EQ(hitName(Vector3(0, 5, 20)), "Box");
  box->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(hitName(Vector3(0, 5, 20)), "");
}

// Queries only look again at colliders whose transforms changed or, after a field write, at everything: each
// way a collider can change between two queries must still be seen by the second.
TEST(PhysicsTest, QueriesSeeEveryKindOfChangeWithoutAFullLook) {
  PhysicsFixture ctx;
  auto hitName = [](Vector3 origin, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    RaycastHit hit;
    return Physics::Raycast(origin, Vector3::Down(), hit, 100, ~0, triggers)
               ? hit.collider->gameObject().Name()
               : std::string();
  };
  // A bare parent above a collider above another: moving only the top, twice and unread, moves both.
  GameObject* top = GameObject::Create("Top");
  GameObject* mid = MakeBox("Mid", Vector3::Zero(), Vector3(1, 1, 1), false);
  GameObject* low = MakeSphere("Low", Vector3(0, -3, 0), 0.5f, false);
  // The parents are linked while Top is still at the origin, so Mid and Low keep their places. Low
  // hangs from Mid and not from Top, which makes a change to Top travel through two levels.
  mid->transform().SetParent(&top->transform());
  low->transform().SetParent(&mid->transform());
  ctx.Step();
  ASSERT_EQ(hitName(Vector3(0, 5, 0)), "Mid");
  top->transform().SetPosition(Vector3(10, 0, 0));
  top->transform().SetPosition(Vector3(20, 0, 0));
  EXPECT_EQ(hitName(Vector3(0, 5, 0)), "");
  EXPECT_EQ(hitName(Vector3(20, 5, 0)), "Mid");
  // The ray starts at y = -2, below Mid, whose lower face is at -0.5. From above, Mid would hide
  // Low.
  EXPECT_EQ(hitName(Vector3(20, -2, 0)), "Low");
  mid->transform().SetLocalPosition(Vector3(0, 0, 5));  // the middle one, then the top again, unread
  top->transform().SetPosition(Vector3(30, 0, 0));
  EXPECT_EQ(hitName(Vector3(30, -2, 5)), "Low");

  // Fields written by code, one kind after another, each seen by the next query.
  auto* sphere = low->GetComponent<SphereCollider>();
  // Low is now centred at (30, -3, 5). The ray at x = 32.5 is 2.5 away from it, inside the new
  // radius of 3 but far outside the old 0.5.
  sphere->radius = 3;
  EXPECT_EQ(hitName(Vector3(32.5f, 5, 5)), "Low");
  GameObject* pill = GameObject::Create("Pill");
  pill->transform().SetPosition(Vector3(-10, 0, 0));
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  // Length 8 along x spans -14 to -6, so the ray at -13 hits just when both direction and height
  // have been taken over.
  capsule->direction = 0;
  capsule->height = 8;
  EXPECT_EQ(hitName(Vector3(-13, 5, 0)), "Pill");
  capsule->isTrigger = true;
  EXPECT_EQ(hitName(Vector3(-13, 5, 0), QueryTriggerInteraction::Ignore), "");
  capsule->isTrigger = false;
  EXPECT_EQ(hitName(Vector3(-13, 5, 0), QueryTriggerInteraction::Ignore), "Pill");

  // A collider moved and then destroyed before any query leaves nothing behind.
  GameObject* doomed = MakeBox("Doomed", Vector3(50, 0, 0), Vector3(1, 1, 1), false);
  // The step puts the box into the world first. It is then destroyed with its move to x = 60 still
  // waiting to be applied, and the next query must not look at the dead collider.
  ctx.Step();
  doomed->transform().SetPosition(Vector3(60, 0, 0));
  DestroyImmediate(doomed);
  EXPECT_EQ(hitName(Vector3(60, 5, 0)), "");
  EXPECT_EQ(hitName(Vector3(30, 5, 5)), "Mid") << "the others are still where they were";
}

// Rays that ignore triggers walk a tree of solid objects kept beside Bullet's: it must follow every way a
// solid moves, comes, goes or turns trigger.
TEST(PhysicsTest, RaysThatIgnoreTriggersFollowEverySolid) {
  PhysicsFixture ctx;
  const auto ignore = QueryTriggerInteraction::Ignore;
  auto hitName = [&](Vector3 origin, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Physics::Raycast(origin, Vector3::Down(), hit, 100, ~0, triggers)
               ? hit.collider->gameObject().Name()
               : std::string();
  };
  MakeGround();
  // The cloud covers the whole area between y 4 and 6, above the other objects. Every ray from y =
  // 10 crosses it, so what is hit tells whether triggers were taken into account.
  GameObject* cloud = MakeBox("Cloud", Vector3(0, 5, 0), Vector3(30, 2, 30), false);
  cloud->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* falling = MakeBox("Falling", Vector3(0, 3, 0), Vector3(1, 1, 1), true);
  ctx.Step();
  EXPECT_EQ(hitName(Vector3(0, 10, 0), QueryTriggerInteraction::Collide), "Cloud");
  EXPECT_EQ(hitName(Vector3(0, 10, 0), ignore), "Falling") << "through the trigger to the solid";
  falling->GetComponent<Rigidbody>()->SetVelocity(Vector3(10, 0, 0));
  // In 25 steps, half a second, the box moves up to 5 units sideways and drops about 1.2 m, so it
  // is still in the air. Its position is read afterwards, since the exact path does not matter
  // here.
  for (int i = 0; i < 25; ++i) ctx.Step();  // the simulation moves it
  const Vector3 at = falling->transform().Position();
  ASSERT_GT(at.x, 2);
  EXPECT_EQ(hitName(Vector3(at.x, 10, at.z), ignore), "Falling");
  // The second half of the check: the box must be gone from its old place as well as present at
  // the new one.
  EXPECT_EQ(hitName(Vector3(0, 10, 0), ignore), "Ground");
  // Kinematic first, so that the position set on the next line stays as written, without gravity
  // or the old velocity acting on it.
  falling->GetComponent<Rigidbody>()->isKinematic = true;
  falling->transform().SetPosition(Vector3(-8, 1, 0));  // code moves it, with no step between
  EXPECT_EQ(hitName(Vector3(-8, 10, 0), ignore), "Falling");
  cloud->GetComponent<BoxCollider>()->isTrigger = false;
  EXPECT_EQ(hitName(Vector3(0, 10, 0), ignore), "Cloud") << "a trigger turned solid";
  DestroyImmediate(cloud);
  EXPECT_EQ(hitName(Vector3(0, 10, 0), ignore), "Ground");
  GameObject* late = MakeBox("Late", Vector3(3, 1, 3), Vector3(1, 1, 1), false);
  EXPECT_EQ(hitName(Vector3(3, 10, 3), ignore), "Late") << "one made after the last step";
  late->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(hitName(Vector3(3, 10, 3), ignore), "Ground");
}

TEST(PhysicsTest, SphereCastFindsTheFirstThingInItsPath) {
  PhysicsFixture ctx;
  MakeBox("Wall", Vector3(0, 0, 10), Vector3(4, 4, 1), false);
  MakeBox("Behind", Vector3(0, 0, 20), Vector3(4, 4, 1), false);
  MakeSphere("Start", Vector3::Zero(), 1, false);  // overlapped at the start: not a hit
  RaycastHit hit;
  // The wall's near face is at 9.5 and the sphere touches it when its centre is 0.5 short, so the
  // distance is 9.0. The distance is the travel of the centre, while hit.point lies on the wall
  // itself.
  ASSERT_TRUE(Physics::SphereCast(Vector3::Zero(), 0.5f, Vector3::Forward(), hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wall");
  EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
  EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // Passing beside the wall, a ray misses where the sphere does not.
  EXPECT_FALSE(Physics::Raycast(Vector3(2.3f, 0, 0), Vector3::Forward(), 15));
  // The wall ends at x = 2. A ray at 2.3 passes it, but a sphere of radius 0.5 reaches in to 1.8
  // and catches the edge.
  EXPECT_TRUE(Physics::SphereCast(Vector3(2.3f, 0, 0), 0.5f, Vector3::Forward(), hit, 15));
  EXPECT_FALSE(Physics::SphereCast(Vector3::Zero(), 0.5f, Vector3::Forward(), hit, 8));
}

TEST(PhysicsTest, PenetrationMovesTheFirstColliderOutOfTheSecond) {
  PhysicsFixture ctx;
  GameObject* a = MakeBox("A", Vector3::Zero(), Vector3(1, 1, 1), false);
  GameObject* b = MakeSphere("B", Vector3::Zero(), 0.5f, false);
  b->GetComponent<Collider>()->SetEnabled(false);  // works outside the world too
  Vector3 dir;
  float dist = 0;
  // The poses are passed in and replace the objects' own, which both sit at the origin. The half
  // width 0.5 and the radius 0.5 against a distance of 0.75 give an overlap of 0.25, and A leaves
  // along -x, the side it is on.
  ASSERT_TRUE(Physics::ComputePenetration(*a->GetComponent<Collider>(), Vector3(-0.75f, 0, 0),
                                          Quaternion::Identity(), *b->GetComponent<Collider>(),
                                          Vector3::Zero(), Quaternion::Identity(), dir, dist));
  EXPECT_NEAR(dir.x, -1.0f, 1e-3f);
  EXPECT_NEAR(dist, 0.25f, 1e-3f);
  EXPECT_FALSE(Physics::ComputePenetration(*a->GetComponent<Collider>(), Vector3(-1.5f, 0, 0),
                                           Quaternion::Identity(), *b->GetComponent<Collider>(),
                                           Vector3::Zero(), Quaternion::Identity(), dir, dist));
  // The variable still held 0.25 from the first call, so the zero shows that a miss resets the
  // distance instead of leaving it alone.
  EXPECT_EQ(dist, 0.0f);
}

TEST(PhysicsTest, MeshCollidersAreHitAndBadMeshesReported) {
  PhysicsFixture ctx;
  GameObject* floor = GameObject::Create("MeshFloor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  // Four corners and two triangles form a flat square 10 units wide at local height 0. Raised to y
  // = 1 by the transform, it stops the ray there and carries the ball with its centre at 1.5.
  mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  floor->transform().SetPosition(Vector3(0, 1, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 1), Vector3::Down(), hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  GameObject* ball = MakeSphere("Ball", Vector3(0, 3, 0), 0.5f, true);
  ctx.RunFor(2);
  EXPECT_NEAR(ball->transform().Position().y, 1.5f, 0.03f);

  // Index 2 refers to a third vertex, but there are just two. The collider then answers no queries
  // at all, the earlier floor included, and the error names the object and the field.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  // The ray is cast at (3, 3), away from the ball that is still near the origin and would
  // otherwise be hit.
  EXPECT_FALSE(Physics::Raycast(Vector3(3, 5, 3), Vector3::Down()));
  EXPECT_TRUE(Log::Contains("MeshCollider on 'MeshFloor', field 'triangles'", LogLevel::Error));
}

TEST(PhysicsTest, BoundsAndClosestPoints) {
  PhysicsFixture ctx;
  GameObject* box = MakeBox("Box", Vector3(1, 2, 3), Vector3(2, 2, 2), false);
  box->transform().SetRotation(Quaternion::Euler(0, 45, 0));
  Collider* c = box->GetComponent<Collider>();
  Bounds b = c->Bounds();
  // The bounds are aligned to the world axes. A square of half width 1 turned by 45 degrees
  // reaches sqrt(2), about 1.414, along x, while y is unaffected by a turn about the vertical.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
  EXPECT_EQ(b.center, Vector3(1, 2, 3));
  EXPECT_TRUE(b.Contains(Vector3(1, 2.9f, 3)));
  // A point outside is clamped axis by axis: x and z are already within range, and y is cut from
  // 10 to the top at 2 + 1 = 3.
  EXPECT_EQ(b.ClosestPoint(Vector3(1, 10, 3)), Vector3(1, 3, 3));
  // The shape's nearest point is on the rotated box, not on its bounds.
  Vector3 p = c->ClosestPoint(Vector3(10, 2, 3));
  // The turn points one upright edge of the box straight along +x, so the nearest point is on that
  // edge at x of about 2.414.
  EXPECT_NEAR(p.x, 1 + std::sqrt(2.0f), 1e-4f);
  EXPECT_EQ(c->ClosestPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3)) << "inside: the point itself";

  GameObject* pill = GameObject::Create("Pill");
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->direction = 0;
  // The height includes the rounded ends, so the half length along x is 4 / 2 = 2 and not 2 plus
  // the radius. Across the axis the extent is just the radius.
  capsule->height = 4;
  capsule->radius = 0.5f;
  Bounds pb = capsule->Bounds();
  EXPECT_NEAR(pb.extents.x, 2.0f, 1e-5f);
  EXPECT_NEAR(pb.extents.y, 0.5f, 1e-5f);
  EXPECT_NEAR(capsule->ClosestPoint(Vector3(0, 5, 0)).y, 0.5f, 1e-5f);
  EXPECT_NEAR(capsule->ClosestPoint(Vector3(5, 0, 0)).x, 2.0f, 1e-5f);
  capsule->SetEnabled(false);
  // A disabled collider reports bounds of no size instead of the ones it last had.
  EXPECT_EQ(capsule->Bounds().extents, Vector3::Zero());
}

}  // namespace
