/*
 * Turns social SDK calls into entries of the recorder, behind a single initialised flag.
 * Initialize sets the flag once, and the app and event calls pass through Ready first, which warns
 * and drops them while it is unset.
 */
#include "platform/services/local_social_sdk.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace platform {

LocalSocialSdk::LocalSocialSdk(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(recorder ? std::move(recorder) : std::make_shared<ServiceRecorder>()) {}

void LocalSocialSdk::Initialize() {
  if (initialized_) {
    recorder_->Warn("Social: already initialised; a second initialisation is ignored");
    return;
  }
  initialized_ = true;
  recorder_->Record("social", "initialize", "Social: initialised", nlohmann::ordered_json::object());
}

bool LocalSocialSdk::Ready(std::string_view what) {
  if (initialized_) return true;
  recorder_->Warn("Social: " + std::string(what) + " before initialisation; dropped");
  return false;
}

void LocalSocialSdk::ActivateApp() {
  if (!Ready("activate app")) return;
  recorder_->Record("social", "activateApp", "Social: app activated", nlohmann::ordered_json::object());
}

void LocalSocialSdk::LogEvent(std::string_view name, const Parameters& parameters) {
  // Checked before the name, so an unnamed event sent too early gives only the initialisation
  // warning.
  if (!Ready("event '" + std::string(name) + "'")) return;
  if (name.empty()) {
    recorder_->Warn("Social: event without a name; dropped");
    return;
  }
  // Made an object up front so that an event without parameters is recorded with {} rather than
  // null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // A repeated key keeps its first position but takes the last value.
  for (const auto& [key, value] : parameters) params[key] = value;
  recorder_->Record("social", "logEvent", "Social: event '" + std::string(name) + "'",
                    {{"name", name}, {"parameters", params}});
}

}  // namespace platform
