/*
 * Checks that a single scaler on a root object equips a whole tree of debris, and that the same
 * scaler can undo it. The fixture builds a chain of root, a piece with a mesh and an empty piece
 * below it, so the passes must go deeper than direct children. Setup is followed by a look at the
 * bodies and the "_collider" children, Clear by a count of what is left.
 */
#include "game/destructibles/collider_scaler.h"

#include <gtest/gtest.h>

#include "game/destructibles/destructibles_types.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"
#include "tests/support/engine_fixture.h"

namespace {

using game::destructibles::ColliderScaler;

class ColliderScalerTest : public ::testing::Test {
 protected:
  ColliderScalerTest() {
    game::destructibles::RegisterTypes();
    root = platform::GameObject::Create("Debris");
    scaler = root->AddComponent<ColliderScaler>();
    withMesh = platform::GameObject::Create("Slab", &root->transform());
    withMesh->AddComponent<platform::MeshFilter>()->SetSharedMesh(
        platform::Mesh::Primitive(platform::PrimitiveType::Cube));
    bare = platform::GameObject::Create("Empty", &withMesh->transform());
  }
  // Constructed before the constructor body runs, since that body already creates objects and
  // components.
  tether::testing::EngineFixture fixture;
  platform::GameObject* root = nullptr;
  platform::GameObject* withMesh = nullptr;
  platform::GameObject* bare = nullptr;
  ColliderScaler* scaler = nullptr;
};

TEST_F(ColliderScalerTest, SetupGivesEveryPieceABodyAndAScaledColliderAndRepeatsCleanly) {
  scaler->isKinematic = false;
  scaler->Setup();
  scaler->Setup();  // starts over: no second set

  EXPECT_EQ(root->GetComponent<platform::Rigidbody>(), nullptr) << "the object itself is not a piece";
  for (platform::GameObject* piece : {withMesh, bare}) {
    auto* body = piece->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr) << piece->Name();
    EXPECT_FALSE(body->isKinematic);
    platform::Transform* holder = piece->transform().Find(piece->Name() + "_collider");
    ASSERT_NE(holder, nullptr) << piece->Name();
    EXPECT_EQ(holder->LocalScale(), platform::Vector3::One() * 0.8f);
    EXPECT_EQ(holder->ChildCount(), 0) << "collider objects get none of their own";
  }
  // A second Setup that kept the first set would give three children here instead of two.
  EXPECT_EQ(withMesh->transform().ChildCount(), 2);  // "Empty" and "Slab_collider"
  auto* box = withMesh->transform().Find("Slab_collider")->gameObject().GetComponent<platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, platform::Vector3::One());
  // Without a mesh there is nothing to wrap.
  EXPECT_EQ(bare->transform().Find("Empty_collider")->gameObject().GetComponent<platform::BoxCollider>(),
            nullptr);
}

TEST_F(ColliderScalerTest, ClearRemovesTheBodiesAndColliderObjects) {
  scaler->Setup();
  // Setup gives the root no body, so one is added by hand to show that Clear strips the root as
  // well as the pieces.
  root->AddComponent<platform::Rigidbody>();
  scaler->Clear();
  for (platform::GameObject* go : {root, withMesh, bare})
    EXPECT_EQ(go->GetComponent<platform::Rigidbody>(), nullptr);
  // Only "Empty" remains: Clear takes the collider object and leaves the real piece.
  EXPECT_EQ(withMesh->transform().ChildCount(), 1);
  EXPECT_EQ(bare->transform().ChildCount(), 0);
}

}  // namespace
