#include "platform/render/render_state.h"

#include "platform/core/engine.h"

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
  auto& slot = primitives_.at(static_cast<size_t>(type));
  if (!slot) slot = Mesh::Build(type);
  return slot;
}

}  // namespace platform
