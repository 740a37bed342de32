#include "platform/render/shader.h"

#include "platform/render/render_state.h"

namespace platform {

void Shader::SetGlobalFloat(std::string_view name, float value) {
  if (RenderState* s = RenderState::Current()) s->globalFloats.Set(name, value);
}

float Shader::GetGlobalFloat(std::string_view name) {
  RenderState* s = RenderState::Current();
  const float* v = s ? s->globalFloats.Find(name) : nullptr;
  return v ? *v : 0.0f;
}

}  // namespace platform
