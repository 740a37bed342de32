/*
 * Keeps the money of the current attempt in memory and the wallet in the preferences store;
 * nothing here moves one into the other. Adding level money notifies listeners, while the
 * counter's text changes only when ShowLevelMoney is called. Rope values are passed through from
 * the upgrade table, and a helper builds camera-bound anchors for flying icons.
 */
#include "game/economy/stats_manager.h"

#include "game/economy/i_money_counter.h"
#include "game/economy/rope_level_base.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/create_primitive.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"

namespace game::economy {

namespace {
constexpr float kIconDepth = 25;
}

void StatsManager::Reflect(platform::TypeBuilder<StatsManager>& t) {
  t.Field("ropeLevelBase", &StatsManager::ropeLevelBase)
      .Field("disableScoreWindowSpawn", &StatsManager::disableScoreWindowSpawn)
      .Field("moneyKey", &StatsManager::moneyKey);
}

int StatsManager::Money() const {
  return platform::Prefs::GetInt(moneyKey, 0);
}

void StatsManager::SetMoney(int value) {
  platform::Prefs::SetInt(moneyKey, value);
}

void StatsManager::AddLevelMoney(int score) {
  // The sum is updated before the trace and the event, so both carry the new total: adding 5 to 10
  // sends 15 to listeners.
  _lvlMoney += score;
  platform::Trace::Emit("MoneyChanged", {{"delta", score}, {"total", _lvlMoney}});
  OnMoneyChange.Invoke(_lvlMoney);
}

void StatsManager::ShowLevelMoney() {
  if (IMoneyCounter* counter = FindMoneyCounter()) counter->UpdateMoneyCountText(_lvlMoney);
}

int StatsManager::GetRopeLimit() const {
  // Without an upgrade table the limit is 0, the same answer an empty table gives.
  return ropeLevelBase ? ropeLevelBase->GetLimitByLevel() : 0;
}

float StatsManager::GetRopeLength() const {
  return ropeLevelBase ? ropeLevelBase->GetLengthByLevel() : 0.0f;
}

platform::GameObject* StatsManager::GetWorldUIIconGameObject(platform::RectTransform& element) {
  platform::Camera* camera = platform::Camera::Main();
  if (!camera) return nullptr;
  const platform::Vector2 screen = element.Position();
  // The z component is the distance from the camera at which the screen point is placed.
  const platform::Vector3 world =
      camera->ScreenToWorldPoint(platform::Vector3(screen.x, screen.y, kIconDepth));
  platform::GameObject* anchor = platform::CreatePrimitive(platform::PrimitiveType::Cube, "WorldUIIcon");
  // Only the cube's transform is wanted, so its renderer is switched off and its collider is
  // removed at once, before the anchor is moved into place.
  if (auto* renderer = anchor->GetComponent<platform::Renderer>()) renderer->SetEnabled(false);
  if (auto* collider = anchor->GetComponent<platform::Collider>()) platform::DestroyImmediate(collider);
  anchor->transform().SetPosition(world);
  // The world position is set first and kept through the parenting; the local rotation is reset
  // afterwards, so that the anchor faces as the camera does.
  anchor->transform().SetParent(&camera->transform(), true);
  anchor->transform().SetLocalRotation(platform::Quaternion::Identity());
  return anchor;
}

std::string StatsManager::WalletKey() {
  StatsManager* stats = Instance.Get();
  return stats ? stats->moneyKey : std::string("Money");
}

}  // namespace game::economy
