#pragma once
// The glow and particles on a capturable object while it is being captured. The glow is the material float
// "_CapTime": 0.84 while capturing, easing back to 1 (no glow) when the capture ends; the particles stop a
// little later. A held object glows until it is thrown, one that is not held until its capture completes;
// an interrupted capture turns the glow off. A new capture during the fade turns it straight back on.
//
// It sits on a child of the capturable object; without a capturable among its parents it removes its object.
#include <memory>
#include <vector>

#include "game/capture/i_capture_vfx.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Material;
class MeshFilter;
class ParticleSystem;
class Renderer;
}  // namespace platform

namespace game::capture {

class ICapturable;

class CaptureVfx : public platform::Component, public ICaptureVfx {
 public:
  static constexpr const char* kCapTime = "_CapTime";
  static constexpr float kCapturingValue = 0.84f;
  static constexpr float kOffValue = 1.0f;

  platform::Ref<platform::ParticleSystem> ps;      // level data
  platform::Ref<platform::Renderer> renderer;      // level data: the glow mesh, skinned or plain
  platform::Ref<platform::MeshFilter> meshFilter;  // level data: used when the renderer is not skinned
  float capMaterialTurnOffDelay = 2;               // seconds of the glow's fade-out
  float capParticleTurnOffDelay = 2;  // seconds from the end of a capture until the particles stop

  static void Reflect(platform::TypeBuilder<CaptureVfx>& t);

  void Start() override;
  void OnDestroy() override;

  // The glow outlines `mesh` from now on (the beam's breaking stages).
  void SetMesh(std::shared_ptr<platform::Mesh> mesh) override;
  void SetEffectState(bool state);

  bool IsOn() const { return _isOn; }

 private:
  void TurnOn() { SetEffectState(true); }
  void TurnOff() { SetEffectState(false); }
  void Subscribe(bool add);
  void KillRunning();

  platform::Ref<ICapturable> _capturable;
  platform::Material* _instanceMaterial = nullptr;
  std::vector<platform::TweenHandle> _tweens;
  platform::TweenHandle _sequence;
  bool _subscribed = false;
  bool _isOn = false;
};

}  // namespace game::capture
