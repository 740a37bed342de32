#pragma once
// A capturable object that is captured in place and never thrown: pushing it changes nothing (no listeners,
// no events, isPushed stays false).
#include "game/capture/capture_object_base.h"

namespace game::capture {

class StaticObjectBase : public CaptureObjectBase {
 public:
  static void Reflect(platform::TypeBuilder<StaticObjectBase>& t) { t.Base<CaptureObjectBase>(); }

  void Push() override {}
  void Capture() override { CaptureObjectBase::Capture(); }
};

}  // namespace game::capture
