/*
 * Builds a ready-to-use object for a built-in shape by adding the mesh, renderer and collider
 * components in turn. The mesh comes from Mesh::Primitive and is handed on as a shared pointer.
 */
#include "platform/render/create_primitive.h"

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_state.h"

namespace platform {

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
  GameObject* go = GameObject::Create(name.empty() ? Mesh::PrimitiveName(type) : std::move(name));
  std::shared_ptr<Mesh> mesh = Mesh::Primitive(type);
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto* renderer = go->AddComponent<MeshRenderer>();
  // With no current RenderState there is no default material to take, so none is assigned here.
  if (RenderState* state = RenderState::Current()) renderer->SetSharedMaterial(&state->DefaultMaterial());
  // The colliders' defaults already match the built-in shapes' sizes.
  switch (type) {
    // There is no default case: a new PrimitiveType gets no collider until it is added here.
    case PrimitiveType::Cube:
      go->AddComponent<BoxCollider>();
      break;
    case PrimitiveType::Sphere:
      go->AddComponent<SphereCollider>();
      break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      go->AddComponent<CapsuleCollider>();
      break;
    case PrimitiveType::Plane:
      // This collider is given the drawn mesh's own vertices and triangles.
      go->AddComponent<MeshCollider>()->SetMesh(mesh->Vertices(), mesh->Triangles());
      break;
  }
  return go;
}

}  // namespace platform
