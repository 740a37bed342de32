/*
 * Creates a host object around the component and optionally keeps it across scene loads.
 */
#include "toolkit/timing/temp_behaviour.h"

#include "platform/core/engine.h"

namespace toolkit::timing {

TempBehaviour* TempBehaviour::Create(const std::string& name) {
  return platform::GameObject::Create(name)->AddComponent<TempBehaviour>();
}

TempBehaviour* TempBehaviour::CreatePersistent(const std::string& name) {
  TempBehaviour* host = Create(name);
  platform::DontDestroyOnLoad(&host->gameObject());
  return host;
}

void TempBehaviour::Destroy() {
  // Targets the game object, since removing the component alone would leave an empty object
  // behind.
  platform::Engine::Get().Destroy(&gameObject());
}

}  // namespace toolkit::timing
