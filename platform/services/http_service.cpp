/*
 * Ties HTTP to an engine's life: polls in its Input phase and abandons its unfinished requests
 * when the service is destroyed.
 */
#include "platform/services/http_service.h"

#include "platform/core/engine.h"
#include "platform/services/http.h"

namespace platform {

HttpService::HttpService(Engine& engine) : engine_(engine) {
  engine.Subscribe(this, FramePhase::Input);
}

HttpService::~HttpService() {
  Http::AbandonInFlight(engine_, "cancelled: the engine shut down");
}

void HttpService::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Input) Http::Poll();
}

}  // namespace platform
