/*
 * Puts the visual components and the material asset into the global registry under the names that
 * content uses. A repeated call returns at the guard, so another registration function can call
 * this one as a prerequisite, just as this one calls the physics registration first.
 */
#include "platform/render/render_types.h"

#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"
#include "platform/render/camera.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/trail_renderer.h"

namespace platform {

void RegisterRenderTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterRenderTypes)) return;
  RegisterPhysicsTypes();
  auto& r = TypeRegistry::Global();
  // The string is what a content entry gives as "type", and the reader finds the type by it, so
  // renaming one breaks the level files that use it.
  r.Add<Material>("Material");
  r.Add<MeshFilter>("MeshFilter");
  r.Add<Renderer>("Renderer");  // before the renderers: they inherit its fields
  r.Add<DecalRenderer>("DecalRenderer");
  r.Add<MeshRenderer>("MeshRenderer");
  r.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  r.Add<TrailRenderer>("TrailRenderer");
  r.Add<LineRenderer>("LineRenderer");
  r.Add<ParticleSystem>("ParticleSystem");
  r.Add<PostProcessVolume>("PostProcessVolume");
  r.Add<Light>("Light");
  r.Add<Camera>("Camera");
}

}  // namespace platform
