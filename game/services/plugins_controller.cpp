/*
 * Starts the attribution, social and analytics SDKs and turns the game manager's level events into
 * log and trace entries. Whether a run has already started attribution is read from
 * SDKChecker::Instance, and whether analytics is up from that object's `analyticsObject`, so a
 * controller in a later level passes over both. Start subscribes to four events and OnDestroy
 * takes the same four back. Each handler ends in LogEvent.
 */
#include "game/services/plugins_controller.h"

#include "game/flow/game_manager.h"
#include "game/services/analytics_settings.h"
#include "game/services/attribution_settings.h"
#include "game/services/sdk_checker.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/scene/resources.h"
#include "platform/services/services.h"

namespace game::services {

void PluginsController::Reflect(platform::TypeBuilder<PluginsController>& t) {
  t.Field("analyticsTemplate", &PluginsController::analyticsTemplate)
      .Field("ReviewTrigger", &PluginsController::ReviewTrigger);
}

void PluginsController::Start() {
  if (!SDKChecker::Instance) InitAttribution(AttributionSettings::AppToken());
  platform::SocialSdk& social = platform::Services::Social();
  if (!social.IsInitialized()) social.Initialize();
  // Read only after InitAttribution, which may just now have created the checker.
  SDKChecker* checker = SDKChecker::Instance.Get();
  // A template that fails to load leaves `analyticsObject` empty, so the controller of a later
  // level tries again.
  if (checker && !checker->analyticsObject) {
    platform::GameObject* tpl =
        analyticsTemplate.empty() ? nullptr : platform::Resources::Load(analyticsTemplate);
    if (tpl) {
      platform::GameObject* copy = platform::Instantiate(*tpl);
      // The copy outlives this scene with the checker, so later levels never make a second one.
      platform::DontDestroyOnLoad(copy);
      checker->analyticsObject.Reset(copy);
      if (auto* settings = copy->GetComponent<AnalyticsSettings>()) settings->Initialize();
    }
  }
  if (auto* gm = game::flow::GameManager::Instance.Get()) {
    gm->OnLevelStarted.Add(this, &PluginsController::OnLevelStart);
    gm->OnLevelComplete.Add(this, &PluginsController::OnLevelComplete);
    gm->OnGameOver.Add(this, &PluginsController::OnGameOver);
    gm->OnPlayerRevived.Add(this, &PluginsController::OnRevived);
    // OnDestroy removes the handlers only when this is set; without a game manager nothing was
    // added.
    _subscribed = true;
  }
}

void PluginsController::OnDestroy() {
  if (!_subscribed) return;
  if (auto* gm = game::flow::GameManager::Instance.Get()) {
    gm->OnLevelStarted.Remove(this, &PluginsController::OnLevelStart);
    gm->OnLevelComplete.Remove(this, &PluginsController::OnLevelComplete);
    gm->OnGameOver.Remove(this, &PluginsController::OnGameOver);
    gm->OnPlayerRevived.Remove(this, &PluginsController::OnRevived);
  }
}

void PluginsController::InitAttribution(const std::string& token) {
  if (SDKChecker::Instance) return;
  platform::AttributionConfig config;
  config.appToken = token;
  config.environment = platform::AttributionEnvironment::Production;
  config.logLevel = platform::AttributionLogLevel::Info;
  config.sendInBackground = true;
  // The component itself is the mark that attribution was started: while it exists, both this
  // method and Start skip the setup.
  platform::GameObject* holder = platform::GameObject::Create("SDKChecker");
  holder->AddComponent<SDKChecker>();
  platform::Services::Attribution().Start(config);
}

void PluginsController::LogEvent(const char* name, int level) {
  platform::Log::Info(name);
  platform::Trace::Emit("AnalyticsEvent", {{"name", std::string(name)}, {"level", level}});
}

void PluginsController::OnLevelStart(int level) {
  LogEvent(kLevelStart, level);
}

void PluginsController::OnLevelComplete(int level) {
  // Equality, not a threshold: with ReviewTrigger 5 only completing level 5 asks, and the default
  // 0 asks after level 0.
  if (level == ReviewTrigger)
    if (SDKChecker* checker = SDKChecker::Instance.Get()) checker->TriggerReview();
  LogEvent(kLevelComplete, level);
}

void PluginsController::OnGameOver(int level) {
  LogEvent(kGameOver, level);
}

// The revive event carries no level, so the current one is fetched here.
void PluginsController::OnRevived() {
  LogEvent(kLevelRestart, game::flow::GameManager::CurrentLevel());
}

}  // namespace game::services
