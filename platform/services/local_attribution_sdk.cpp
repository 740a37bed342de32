/*
 * Writes attribution calls to a recorder, gated by a started flag that a successful Start() sets.
 * Before that, events are dropped with a warning, while Pause() and Resume() do nothing.
 */
#include "platform/services/local_attribution_sdk.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/services/mask_secret.h"

namespace platform {

// A null recorder is replaced by a new one, so recorder_ can be used unchecked.
LocalAttributionSdk::LocalAttributionSdk(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(recorder ? std::move(recorder) : std::make_shared<ServiceRecorder>()) {}

void LocalAttributionSdk::Start(const AttributionConfig& config) {
  if (started_) {
    recorder_->Warn("Attribution: already started; a second start is ignored");
    return;
  }
  // Leaves started_ false, so a later Start() with a token still works.
  if (config.appToken.empty()) {
    recorder_->Warn("Attribution: start without an app token; not started");
    return;
  }
  started_ = true;
  // The masked form serves both the text and the fields.
  const std::string token = MaskSecret(config.appToken);
  recorder_->Record("attribution", "start",
                    std::string("Attribution: started (app token ") + token + ", " +
                        ToString(config.environment) + ", log level " + ToString(config.logLevel) +
                        ", send in background " + (config.sendInBackground ? "on" : "off") + ")",
                    {{"appToken", token},
                     {"environment", ToString(config.environment)},
                     {"logLevel", ToString(config.logLevel)},
                     {"sendInBackground", config.sendInBackground}});
}

void LocalAttributionSdk::TrackEvent(std::string_view eventToken) {
  if (!started_) {
    recorder_->Warn("Attribution: event '" + std::string(eventToken) + "' before start; dropped");
    return;
  }
  recorder_->Record("attribution", "trackEvent", "Attribution: event '" + std::string(eventToken) + "'",
                    {{"eventToken", eventToken}});
}

// Records the call and leaves started_ alone, so events tracked while paused are still recorded.
void LocalAttributionSdk::Pause() {
  if (started_)
    recorder_->Record("attribution", "pause", "Attribution: paused", nlohmann::ordered_json::object());
}

void LocalAttributionSdk::Resume() {
  if (started_)
    recorder_->Record("attribution", "resume", "Attribution: resumed", nlohmann::ordered_json::object());
}

}  // namespace platform
