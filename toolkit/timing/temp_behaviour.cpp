#include "toolkit/timing/temp_behaviour.h"

#include "platform/core/engine.h"

namespace toolkit::timing {

TempBehaviour* TempBehaviour::Create(const std::string& name) {
  return platform::GameObject::Create(name)->AddComponent<TempBehaviour>();
}

void TempBehaviour::Destroy() {
  platform::Engine::Get().Destroy(&gameObject());
}

}  // namespace toolkit::timing
