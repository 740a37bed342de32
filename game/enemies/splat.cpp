/*
 * Does all its work once in Awake, multiplying the random turn and size onto those the decal was
 * created with.
 */
#include "game/enemies/splat.h"

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace game::enemies {

void Splat::Reflect(platform::TypeBuilder<Splat>& t) {
  t.Field("splatMats", &Splat::splatMats).Field("meshRenderer", &Splat::meshRenderer);
}

void Splat::Awake() {
  std::vector<platform::Material*> materials;
  for (platform::Material* m : splatMats)
    if (m) materials.push_back(m);
  // Empty slots were dropped above, so a null material is never drawn; with none left the renderer
  // keeps its own.
  if (platform::Renderer* renderer = meshRenderer.Get(); renderer && !materials.empty())
    renderer->SetSharedMaterial(materials[platform::Random::Range(0, static_cast<int>(materials.size()))]);
  platform::Transform& t = transform();
  const float degrees = static_cast<float>(platform::Random::Range(0, 360));
  // Multiplying on the right turns the decal about its own up axis, keeping the tilt it was placed
  // with.
  t.SetLocalRotation(t.LocalRotation() * platform::Quaternion::AngleAxis(degrees, platform::Vector3::Up()));
  t.SetLocalScale(t.LocalScale() * platform::Random::Range(kMinScale, kMaxScale));
  platform::Destroy(this);
}

}  // namespace game::enemies
