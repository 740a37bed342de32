/*
 * Creates shared render resources on first request and keeps them for the life of this state,
 * which is reached through the running engine.
 */
#include "platform/render/render_state.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/decal_renderer.h"

namespace platform {

RenderState::RenderState(Engine&) {}
RenderState::~RenderState() = default;

RenderState* RenderState::Current() {
  Engine* engine = Engine::TryGet();
  return engine ? &engine->Service<RenderState>() : nullptr;
}

Material& RenderState::DefaultMaterial() {
  if (!defaultMaterial_) {
    defaultMaterial_ = std::make_unique<Material>();
    defaultMaterial_->SetName("Default-Material");
    defaultMaterial_->SetPath("Default-Material");
  }
  return *defaultMaterial_;
}

std::shared_ptr<Mesh> RenderState::PrimitiveMesh(PrimitiveType type) {
  // The enum value is the array index, so a new shape needs a larger array; at() throws when out
  // of range.
  auto& slot = primitives_.at(static_cast<size_t>(type));
  if (!slot) slot = Mesh::Build(type);
  return slot;
}

}  // namespace platform

namespace platform {

void RenderState::TrimDecals() {
  // Dead references go first so they do not count towards the limit. With 66 live decals and a
  // limit of 64, the front two are destroyed.
  std::erase_if(decals, [](const Ref<DecalRenderer>& d) { return !d.Get(); });
  const size_t limit = static_cast<size_t>(std::max(0, decalLimit));
  while (decals.size() > limit) {
    DecalRenderer* oldest = decals.front().Get();
    decals.erase(decals.begin());
    if (oldest) Destroy(&oldest->gameObject());
  }
}

}  // namespace platform
