#pragma once
// A slot near the player where a captured object is held: free -> busy when the capture manager hands it out,
// free again when the player stops.
#include "game/capture/capture_object_types.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::capture {

class CapturePoint : public platform::Component {
 public:
  bool isBusy = false;                                   // level data
  CaptureObjectTypes type = CaptureObjectTypes::Useful;  // level data, written "captureType" in content

  static void Reflect(platform::TypeBuilder<CapturePoint>& t) {
    t.Field("isBusy", &CapturePoint::isBusy)
        .Field(kTypeField, &CapturePoint::type)
        .Operation("MakeBusy", &CapturePoint::MakeBusy)
        .Operation("MakeFree", &CapturePoint::MakeFree);
  }

  bool IsBusy() const { return isBusy; }
  CaptureObjectTypes Type() const { return type; }
  void MakeBusy() { isBusy = true; }
  void MakeFree() { isBusy = false; }
};

}  // namespace game::capture
