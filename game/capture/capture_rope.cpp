/*
 * Redraws the ropes from scratch on each late update, using a pool of line renderers that are
 * children of this object. LateUpdate settles the start point, then draws the object under capture
 * and the held ones through one shared lambda. Each drawn rope takes the next pool slot by raising
 * visible_, and pooled lines past that count are emptied at the end.
 */
#include "game/capture/capture_rope.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/capture/capture_manager.h"
#include "game/capture/i_capturable.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/line_renderer.h"

namespace game::capture {

namespace {
// Prefers the pushable transform and falls back to the component's own. Returns false when the
// target is not a component or its position is not finite, and the caller then draws no rope for
// it.
bool Where(const ICapturable& target, platform::Vector3& out) {
  const platform::Transform* t = target.PushableTransform();
  if (!t) {
    auto* component = dynamic_cast<const platform::Component*>(&target);
    if (!component) return false;
    t = &component->transform();
  }
  out = t->Position();
  return out.IsFinite();
}

// `path` from `root` or from any object below it, nearest first.
platform::Transform* FindBelow(const platform::Transform& root, const std::string& path) {
  // Breadth first: the vector serves as the queue and is walked by index, because push_back may
  // reallocate it and invalidate iterators.
  std::vector<const platform::Transform*> queue{&root};
  for (size_t i = 0; i < queue.size(); ++i) {
    if (platform::Transform* found = queue[i]->Find(path)) return found;
    for (const platform::Transform* c : queue[i]->Children()) queue.push_back(c);
  }
  return nullptr;
}
}  // namespace

void CaptureRope::Reflect(platform::TypeBuilder<CaptureRope>& t) {
  t.Field("captureManager", &CaptureRope::captureManager)
      .Field("hand", &CaptureRope::hand)
      .Field("handPath", &CaptureRope::handPath)
      .Field("width", &CaptureRope::width)
      .Field("color", &CaptureRope::color)
      .Field("slack", &CaptureRope::slack)
      .Field("maxRopes", &CaptureRope::maxRopes);
}

// The sag falls with the square of the remaining progress. With slack 0.9 the middle hangs 0.9 low
// at progress 0, 0.279 at 0.5 and 0.072 at 1.
std::vector<platform::Vector3> CaptureRope::RopePoints(platform::Vector3 from, platform::Vector3 to,
                                                       float progress, float slack) {
  // A progress or slack that is not finite counts as 0, so it cannot spread into the points.
  const float p = std::isfinite(progress) ? platform::mathf::Clamp01(progress) : 0.0f;
  const float s = std::isfinite(slack) ? std::max(slack, 0.0f) : 0.0f;
  // A held rope keeps a little sag so that it still reads as a rope.
  const float sag = s * (0.08f + 0.92f * (1.0f - p) * (1.0f - p));
  std::vector<platform::Vector3> points;
  points.reserve(kSegments + 1);
  for (int i = 0; i <= kSegments; ++i) {
    const float t = static_cast<float>(i) / kSegments;
    platform::Vector3 q = platform::Vector3::LerpUnclamped(from, to, t);
    // This parabola is 0 at both ends, 0.75 at a quarter and 1 at the middle, so the rope still
    // meets the hand and the target exactly.
    q.y -= sag * 4.0f * t * (1.0f - t);
    points.push_back(q);
  }
  return points;
}

platform::LineRenderer* CaptureRope::Rope(int index) {
  // Grows the pool up to the index asked for and never shrinks it; lines are reused between
  // updates.
  while (static_cast<int>(ropes_.size()) <= index) {
    platform::GameObject* go =
        platform::GameObject::Create("Rope" + std::to_string(ropes_.size()), &transform());
    auto* line = go->AddComponent<platform::LineRenderer>();
    line->castShadows = false;
    ropes_.push_back(line);
  }
  return ropes_[static_cast<size_t>(index)];
}

void CaptureRope::LateUpdate() {
  visible_ = 0;
  // The path is searched for once, even if that fails or the hand later disappears; from then on
  // the rope starts at this object.
  if (!hand && !handPath.empty() && !handLookedUp_) {
    handLookedUp_ = true;
    // Below the nearest ancestor that holds the path: the rig may sit on the body or on the character.
    for (const platform::Transform* up = transform().Parent(); up && !hand; up = up->Parent())
      hand = FindBelow(*up, handPath);
  }
  const platform::Vector3 from = hand ? hand->Position() : transform().Position();
  auto draw = [&](const ICapturable* target, float progress) {
    platform::Vector3 to;
    // Skipped targets return before visible_ is raised, so the slots in use stay contiguous from
    // 0.
    if (!target || visible_ >= maxRopes || !from.IsFinite() || !Where(*target, to)) return;
    platform::LineRenderer* line = Rope(visible_++);
    // Thins the rope by up to 30 percent as it tightens: a width of 0.07 becomes 0.049 at full
    // progress.
    line->width = width * (1.0f - 0.3f * platform::mathf::Clamp01(progress));
    line->color = color;
    line->SetPositions(RopePoints(from, to, progress, slack));
  };
  // Retried on each update until a manager is found.
  if (!captureManager) captureManager = GetComponentInChildren<CaptureManager>();
  if (CaptureManager* manager = captureManager.Get()) {
    // Drawn ahead of the held objects, so it gets a slot first when maxRopes is short.
    const ICapturable* current = manager->CurrentCapturableObject();
    if (current && current->IsCaptureStarted() && !current->IsCaptured())
      draw(current, current->CaptureProgress());
    for (const auto& held : manager->capturedObjects)
      if (const ICapturable* c = held.Get(); c && c != current && !c->IsPushed()) draw(c, 1.0f);
  }
  // Clears the points left from an earlier update in which more ropes were drawn.
  for (size_t i = static_cast<size_t>(visible_); i < ropes_.size(); ++i) ropes_[i]->SetPositions({});
}

}  // namespace game::capture
