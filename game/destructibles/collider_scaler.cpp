/*
 * Builds and removes the physics setup of a debris model. Setup() starts with Clear(), so running
 * it again replaces the earlier bodies and collider objects instead of adding to them. The two
 * methods share no stored list: Clear() recognises collider objects by the suffix that Setup()
 * puts in their names, so the naming and the test must stay in step.
 */
#include "game/destructibles/collider_scaler.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"

namespace game::destructibles {

namespace {
// Depth first, each parent before its own children; the starting transform is not included.
void CollectDescendants(platform::Transform& t, std::vector<platform::Transform*>& out) {
  for (platform::Transform* child : t.Children()) {
    out.push_back(child);
    CollectDescendants(*child, out);
  }
}
// Matches the suffix anywhere in the name, so "lid_collider_2" counts as well as "lid_collider".
bool IsColliderObject(const platform::Transform& t) {
  return t.gameObject().Name().find(ColliderScaler::kColliderSuffix) != std::string::npos;
}
}  // namespace

void ColliderScaler::Reflect(platform::TypeBuilder<ColliderScaler>& t) {
  t.Field("ColliderScale", &ColliderScaler::ColliderScale)
      .Field("isKinematic", &ColliderScaler::isKinematic)
      .Operation("Setup", &ColliderScaler::Setup)
      .Operation("Clear", &ColliderScaler::Clear);
}

void ColliderScaler::Setup() {
  Clear();
  // Snapshot first: the collider objects made below are descendants too and must not get their own.
  std::vector<platform::Transform*> pieces;
  CollectDescendants(transform(), pieces);
  for (platform::Transform* piece : pieces) {
    platform::GameObject& go = piece->gameObject();
    platform::GameObject* holder = platform::GameObject::Create(go.Name() + kColliderSuffix, piece);
    holder->transform().SetLocalPositionAndRotation(platform::Vector3::Zero(),
                                                    platform::Quaternion::Identity());
    // The scale acts on the box's centre as well as its size: at 0.8, a mesh 2 wide centred at x 1
    // gives a box 1.6 wide centred at x 0.8 in the piece's space.
    holder->transform().SetLocalScale(platform::Vector3::One() * ColliderScale);
    const auto* filter = go.GetComponent<platform::MeshFilter>();
    // A piece without a mesh, or with an empty one, still gets its collider object and body, just
    // no box.
    if (const platform::Mesh* mesh = filter ? filter->SharedMesh() : nullptr;
        mesh && mesh->VertexCount() > 0) {
      auto* box = holder->AddComponent<platform::BoxCollider>();
      box->center = mesh->Bounds().center;
      box->size = mesh->Bounds().size();
    }
    auto* body = go.AddComponent<platform::Rigidbody>();
    body->isKinematic = isKinematic;
  }
}

void ColliderScaler::Clear() {
  std::vector<platform::Transform*> all{&transform()};
  CollectDescendants(transform(), all);
  // Handles, because removing a collider object also removes whatever lies below it.
  std::vector<platform::Ref<platform::GameObject>> colliderObjects;
  for (platform::Transform* t : all) {
    if (auto* body = t->gameObject().GetComponent<platform::Rigidbody>()) platform::DestroyImmediate(body);
    // This object loses its body but is never removed itself, even if its name contains the
    // suffix. Removal waits until the loop ends, so the collected pointers stay valid.
    if (t != &transform() && IsColliderObject(*t)) colliderObjects.emplace_back(&t->gameObject());
  }
  for (auto& go : colliderObjects)
    if (platform::GameObject* target = go.Get()) platform::DestroyImmediate(target);
}

}  // namespace game::destructibles
