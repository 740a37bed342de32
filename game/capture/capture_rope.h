#pragma once
// The tether the player is named for: a rope from the hand to every object under capture or held. While an
// object is being captured its rope hangs slack and tightens as the progress fills; held objects hang on an
// almost straight rope. Only looks: it reads the capture manager and never changes what it does.
//   {"type": "CaptureRope", "captureManager": "CaptureRig", "handPath": "Model/ArmR/Hand",
//    "width": 0.07, "color": [1, 0.85, 0.3, 1], "slack": 0.9, "maxRopes": 6}
// `hand` names the start directly; else `handPath` is looked up at or below the nearest ancestor that has it
// (the rig sits beside the character's model, so the template needs no path into the level); else the ropes
// start at the rope's own object. Without a manager it uses the first one on or below its object.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

namespace game::capture {

class CaptureManager;
class ICapturable;

class CaptureRope : public platform::Component {
 public:
  platform::Ref<CaptureManager> captureManager;
  platform::Ref<platform::Transform> hand;
  std::string handPath;
  float width = 0.07f;
  platform::Color color{1, 0.85f, 0.3f, 1};
  float slack = 0.9f;  // metres the middle of a fresh rope hangs below the straight line
  int maxRopes = 6;

  static constexpr int kSegments = 12;

  static void Reflect(platform::TypeBuilder<CaptureRope>& t);
  void LateUpdate() override;

  // The points of one rope from `from` to `to` at capture progress `progress` (0 slack .. 1 taut).
  static std::vector<platform::Vector3> RopePoints(platform::Vector3 from, platform::Vector3 to,
                                                   float progress, float slack);
  // Ropes drawn in the last update.
  int VisibleRopes() const { return visible_; }

 private:
  platform::LineRenderer* Rope(int index);

  std::vector<platform::LineRenderer*> ropes_;
  int visible_ = 0;
  bool handLookedUp_ = false;
};

}  // namespace game::capture
