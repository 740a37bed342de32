/*
 * Turns capture progress into a visible stage of breaking and, on capture, into loose physics
 * pieces. TryCapture lets the base class take its step first and then derives the stage from
 * captureProgress. The piece count and index carry over from one attempt to the next, so the
 * children are switched only when a new stage is due. DestroyObject ends the sequence and can also
 * be called by itself.
 */
#include "game/capture/beam_snatch_object_base.h"

#include <cmath>

#include "game/destructibles/material_scaler.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"

namespace game::capture {

namespace {
// Weight of the random part of the push. Against a forward vector of length 1 it leaves at least
// 0.25 forward, so no piece is pushed backwards.
constexpr float kPieceScatter = 0.75f;
}

void BeamSnatchObjectBase::Reflect(platform::TypeBuilder<BeamSnatchObjectBase>& t) {
  t.Base<SnatchObjectBase>()
      .Field("physicPartContainer", &BeamSnatchObjectBase::physicPartContainer)
      .Field("staticPartContainer", &BeamSnatchObjectBase::staticPartContainer)
      .Field("mainCollider", &BeamSnatchObjectBase::mainCollider)
      .Field("physicParts", &BeamSnatchObjectBase::physicParts)
      .Field("beamPartsMeshes", &BeamSnatchObjectBase::beamPartsMeshes)
      .Field("captureVfx", &BeamSnatchObjectBase::captureVfx)
      .Field("materialScaler", &BeamSnatchObjectBase::materialScaler)
      .Operation("DestroyObject", &BeamSnatchObjectBase::DestroyObject);
}

game::destructibles::MaterialScaler* BeamSnatchObjectBase::GetMaterialScaler() const {
  return materialScaler.Get();
}

void BeamSnatchObjectBase::TryCapture(float captureSpeed) {
  SnatchObjectBase::TryCapture(captureSpeed);

  const float p = captureProgress;
  // With five stages and index 0, progress 0.25 gives 1 >= 1 and the next stage is due. On the
  // first attempt the count is still 0 and this test fails; the initial true in _canChangePiece
  // lets it through.
  if (p * static_cast<float>(_staticPiecesCount - 1) >= static_cast<float>(_currentPieceIndex + 1)) {
    _canChangePiece = true;
  } else if (!_canChangePiece) {
    return;
  }

  platform::GameObject* stages = staticPartContainer.Get();
  // Counted again at each stage change. With five children and progress 0.6 the index is
  // floor(2.4) = 2, so a large step can skip stages.
  _staticPiecesCount = stages ? stages->transform().ChildCount() : 0;
  // Without stages there is nothing to show: stay at stage 0 rather than pick child -1.
  _currentPieceIndex = _staticPiecesCount > 0
                           ? static_cast<int>(std::floor(p * static_cast<float>(_staticPiecesCount - 1)))
                           : 0;

  if (stages && _staticPiecesCount > 0) {
    // All stages go off first, so exactly one is active whichever was shown before.
    for (platform::Transform* child : stages->transform().Children()) child->gameObject().SetActive(false);
    stages->transform().GetChild(_currentPieceIndex)->gameObject().SetActive(true);
  }
  // The mesh list may be shorter than the list of stages; the effect then gets no new mesh.
  if (_currentPieceIndex < static_cast<int>(beamPartsMeshes.size())) {
    platform::MeshFilter* holder = beamPartsMeshes[_currentPieceIndex].Get();
    if (ICaptureVfx* vfx = captureVfx.Get(); vfx && holder) vfx->SetMesh(holder->SharedMeshPtr());
  }
  _canChangePiece = false;
}

void BeamSnatchObjectBase::Capture() {
  SnatchObjectBase::Capture();
  DestroyObject();
}

void BeamSnatchObjectBase::ResetCaptureProgress() {
  // Both flags change before the event, so its listeners already see the beam as not started.
  isCaptureStarted = false;
  isCaptured = false;
  CaptureReset.Invoke();
}

void BeamSnatchObjectBase::DestroyObject() {
  if (platform::Collider* collider = mainCollider.Get()) collider->SetEnabled(false);
  if (platform::Rigidbody* body = pushableRigidbody.Get()) body->isKinematic = true;
  if (platform::GameObject* stages = staticPartContainer.Get()) stages->SetActive(false);
  if (platform::GameObject* pieces = physicPartContainer.Get()) pieces->SetActive(true);

  const platform::Vector3 forward = transform().Forward();
  const platform::Vector3 at = transform().Position();
  for (auto& part : physicParts) {
    platform::Rigidbody* piece = part.Get();
    if (!piece) continue;
    const platform::Vector3 scatter = platform::Random::OnUnitSphere();
    // Every push acts at the beam's own position, so a piece whose centre lies off the line of
    // force also starts to spin.
    piece->AddForceAtPosition((forward + scatter * kPieceScatter) * snatchForce, at);
  }
}

}  // namespace game::capture
