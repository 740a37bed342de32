/*
 * Keeps an arrow near the screen's border for each target that is out of view. Init pairs targets
 * with arrows and turns the updates on, StartLocateDoor adds one more pair, and UpdateArrows
 * projects each target and applies what PlaceArrow computes. Awake has to run before any update,
 * since it sets the camera, centre and bounds used there. It also listens for the current stage's
 * completion, which calls Deactivate.
 */
#include "game/ui/off_screen_target_arrows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/missions/mission_manager.h"
#include "game/missions/mission_stage.h"
#include "game/ui/hud_widgets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/screen.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/ui/rect_transform.h"
#include "toolkit/timing/game_object_extensions.h"

namespace game::ui {

namespace {
// Distances from 100 to 350 map linearly onto 0 to 1, so 225 gives 0.5. The floor of 0.02 is
// reached at 105 and holds for anything nearer.
constexpr float kNearDistance = 100;
constexpr float kFarDistance = 350;
constexpr float kMinT = 0.02f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

// For a visible target only the flag is set, so callers must test it before using the other
// results. Example with a 1000 x 500 screen and bounds (450, 225): a target at (1100, 250, 10)
// lies 600 right of the centre, k is 450 / 600 = 0.75, and the arrow sits at (950, 250) with angle
// 0. The distance is about 150, so distanceT is about 0.2.
ArrowPlacement PlaceArrow(platform::Vector3 p, platform::Vector2 screen, platform::Vector2 bounds) {
  ArrowPlacement out;
  if (p.z > 0 && p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y) {
    out.visible = true;
    return out;
  }
  const platform::Vector2 centre(screen.x / 2, screen.y / 2);
  platform::Vector3 q(p.x - centre.x, p.y - centre.y, p.z);
  // A point behind the camera projects mirrored through the centre; flipping it back makes the
  // arrow point to the target's real side.
  if (q.z < 0) q = platform::Vector3(-q.x, -q.y, -q.z);
  const float angle = std::atan2(q.y, q.x);
  const float ax = std::fabs(q.x);
  const float ay = std::fabs(q.y);
  platform::Vector2 edge(bounds.x, 0);  // a target exactly on the axis through the centre: to the right
  if (ax > 0 || ay > 0) {
    const float inf = std::numeric_limits<float>::infinity();
    // The smaller factor belongs to the border the ray from the centre meets first, so the arrow
    // stays inside both bounds. Infinity stands in for an axis with no offset, which avoids
    // dividing by zero.
    const float k = std::min(ax > 0 ? bounds.x / ax : inf, ay > 0 ? bounds.y / ay : inf);
    edge = platform::Vector2(q.x * k, q.y * k);
  }
  out.position = centre + edge;
  out.angleDegrees = angle * kRadToDeg;
  const float dx = out.position.x - p.x;
  const float dy = out.position.y - p.y;
  const float d = std::sqrt(dx * dx + dy * dy + p.z * p.z);
  const float t = std::clamp((d - kNearDistance) / (kFarDistance - kNearDistance), 0.0f, 1.0f);
  out.distanceT = std::max(t, kMinT);
  return out;
}

void OffScreenTargetArrows::Reflect(platform::TypeBuilder<OffScreenTargetArrows>& t) {
  t.Field("OpaqueDistanceCurve", &OffScreenTargetArrows::OpaqueDistanceCurve)
      .Field("arrowPrefab", &OffScreenTargetArrows::arrowPrefab)
      .Field("arrowContainer", &OffScreenTargetArrows::arrowContainer)
      .Field("isUpdate", &OffScreenTargetArrows::isUpdate)
      .Field("screenBoundOffset", &OffScreenTargetArrows::screenBoundOffset);
}

void OffScreenTargetArrows::Awake() {
  if (missions::MissionManager* mission = missions::MissionManager::OfLevel())
    if (missions::MissionStage* stage = mission->CurrentMissionStage()) {
      platform::Ref<OffScreenTargetArrows> self(this);
      _stageListener = stage->onStageComplete.AddListener([self] {
        if (self) self->Deactivate();
      });
      // Kept so that OnDestroy removes the listener from the stage it was added to, even if the
      // mission's current stage has changed since.
      _stage.Reset(stage);
    }
  mainCamera.Reset(platform::Camera::Main());
  const float w = static_cast<float>(platform::Screen::Width());
  const float h = static_cast<float>(platform::Screen::Height());
  const float offset = std::clamp(screenBoundOffset, 0.0f, 1.0f);
  screenCentre = platform::Vector3(w / 2, h / 2, 0);
  // Half extents measured from the centre: a width of 1000 with an offset of 0.9 gives 450. An
  // offset of 1 puts arrows on the screen's edge, 0 puts them at its centre.
  screenBounds = platform::Vector3(w / 2 * offset, h / 2 * offset, 0);
}

void OffScreenTargetArrows::OnDestroy() {
  if (missions::MissionStage* stage = _stage.Get()) stage->onStageComplete.RemoveListener(_stageListener);
  _stage.Reset();
}

// Returns null without a container, a template or a TargetArrowUI on the copy. The pair is stored
// all the same, and UpdateArrows passes over it.
TargetArrowUI* OffScreenTargetArrows::MakeArrow() {
  if (!arrowContainer) return nullptr;
  platform::GameObject* tpl = arrowPrefab.empty() ? nullptr : platform::Resources::Load(arrowPrefab);
  if (!tpl) {
    platform::Log::Warning("OffScreenTargetArrows on '" + gameObject().Name() +
                           "': field 'arrowPrefab' names no template ('" + arrowPrefab + "')");
    return nullptr;
  }
  platform::GameObject* copy = platform::Instantiate(*tpl, &arrowContainer->transform(), false);
  return copy->GetComponent<TargetArrowUI>();
}

void OffScreenTargetArrows::Init(const std::vector<platform::Transform*>& targets) {
  if (arrowContainer) toolkit::timing::GameObjectExtensions::DestroyAllChildren(arrowContainer->gameObject());
  for (platform::Transform* target : targets) pairs.emplace_back(target, MakeArrow());
  isUpdate = true;
}

// Adds to the existing pairs and leaves isUpdate alone, so the door's arrow moves only if updates
// are already on.
void OffScreenTargetArrows::StartLocateDoor(platform::Transform* doorTransform) {
  pairs.emplace_back(doorTransform, MakeArrow());
}

void OffScreenTargetArrows::LateUpdate() {
  if (isUpdate) UpdateArrows();
}

void OffScreenTargetArrows::UpdateArrows() {
  platform::Camera* camera = mainCamera.Get();
  if (!camera) return;
  const platform::Vector2 screen(screenCentre.x * 2, screenCentre.y * 2);
  const platform::Vector2 bounds(screenBounds.x, screenBounds.y);
  for (auto& [target, arrow] : pairs) {
    // Either side may be empty: a target that is gone, or an arrow that could not be made.
    if (!target || !arrow) continue;
    const platform::Vector3 p = camera->WorldToScreenPoint(target->Position());
    const ArrowPlacement placement = PlaceArrow(p, screen, bounds);
    platform::GameObject& arrowObject = arrow->gameObject();
    if (placement.visible) {
      arrowObject.SetActive(false);
      continue;
    }
    // Undoes the hiding from an earlier frame in which the target was in view.
    arrowObject.SetActive(true);
    if (auto* rect = arrowObject.GetComponent<platform::RectTransform>())
      rect->SetPosition(placement.position);
    arrowObject.transform().SetLocalRotation(
        platform::Quaternion::Euler(platform::Vector3(0, 0, placement.angleDegrees)));
    arrow->ChangeOpaque(OpaqueDistanceCurve.Evaluate(placement.distanceT));
  }
}

}  // namespace game::ui
