#pragma once
// A beam that breaks in visible stages while it is captured and falls apart into physics pieces when it is
// torn loose. The stage container holds one child per stage, in order; the first attempt shows stage 0 and
// each later stage appears as the progress passes its share (with five stages: 0.25, 0.5, 0.75, 1.0).
// A reset keeps the progress and the stage shown. The beam never raises OnDestruct and does not support
// ClearTrash().
#include <vector>

#include "game/capture/i_capture_vfx.h"
#include "game/capture/snatch_object_base.h"
#include "game/destructibles/i_destructible.h"
#include "platform/core/event.h"

namespace platform {
class Collider;
class MeshFilter;
}  // namespace platform

namespace game::destructibles {
class MaterialScaler;
}

namespace game::capture {

class BeamSnatchObjectBase : public SnatchObjectBase, public game::destructibles::IDestructible {
 public:
  // Level data.
  platform::Ref<platform::GameObject> physicPartContainer;  // the loose pieces, inactive until the break
  platform::Ref<platform::GameObject> staticPartContainer;  // one child per stage of breaking, in order
  platform::Ref<platform::Collider> mainCollider;
  std::vector<platform::Ref<platform::Rigidbody>> physicParts;       // the loose pieces
  std::vector<platform::Ref<platform::MeshFilter>> beamPartsMeshes;  // one per stage, same order
  platform::Ref<ICaptureVfx> captureVfx;
  platform::Ref<game::destructibles::MaterialScaler> materialScaler;

  static void Reflect(platform::TypeBuilder<BeamSnatchObjectBase>& t);

  // The snatch step, then the stage shown follows the progress (see the top of this file).
  void TryCapture(float captureSpeed) override;
  // Captures and snatches, then breaks apart.
  void Capture() override;
  // Not started and not captured, then OnCaptureReset; progress and stage stay.
  void ResetCaptureProgress() override;

  // IDestructible
  platform::Event<>& OnDestruct() override { return _onDestruct; }
  platform::GameObject* StaticPartContainer() const override { return staticPartContainer.Get(); }
  platform::GameObject* PhysicPartContainer() const override { return physicPartContainer.Get(); }
  platform::Collider* MainCollider() const override { return mainCollider.Get(); }
  platform::Rigidbody* MainPhysicPart() const override { return pushableRigidbody.Get(); }
  const std::vector<platform::Ref<platform::Rigidbody>>& PhysicParts() const override { return physicParts; }
  game::destructibles::MaterialScaler* GetMaterialScaler() const override;
  void ClearTrash() override {}
  // Disables the main collider, freezes the body, swaps the stages for the pieces and pushes each piece
  // forward with some scatter.
  void DestroyObject() override;

  int CurrentPieceIndex() const { return _currentPieceIndex; }

 private:
  platform::Event<> _onDestruct;
  int _staticPiecesCount = 0;
  bool _canChangePiece = true;
  int _currentPieceIndex = 0;
};

}  // namespace game::capture
