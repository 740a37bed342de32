#pragma once
// The capture manager as the player sees it; the capture module's manager implements it. Listeners are
// called with the object whose capture started or completed.
#include <functional>

#include "game/player/i_capturable_kind.h"
#include "platform/core/object.h"

namespace game::player {

class ICaptureManager {
 public:
  using CaptureHandler = std::function<void(ICapturableKind&)>;
  virtual ~ICaptureManager() = default;
  virtual int CapturedObjectCount() const = 0;
  // `owner`: the listener is dropped once that object is destroyed. Returns an id for the removal.
  virtual int AddTargetCaptureStartListener(CaptureHandler handler, const platform::Object* owner) = 0;
  virtual void RemoveTargetCaptureStartListener(int id) = 0;
  virtual int AddTargetCapturedListener(CaptureHandler handler, const platform::Object* owner) = 0;
  virtual void RemoveTargetCapturedListener(int id) = 0;
};

}  // namespace game::player
