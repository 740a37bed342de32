/*
 * Turns capture events into a material value and a particle state. Start finds the capturable
 * parent and subscribes, after which the events lead through TurnOn and TurnOff to SetEffectState.
 * Switching on takes effect at once, while switching off builds a tween sequence. Both directions
 * first kill the running sequence, so that an older fade never works against the newer state.
 */
#include "game/capture/capture_vfx.h"

#include "game/capture/i_capturable.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/material_tweens.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/tween/tweens.h"

namespace game::capture {

void CaptureVfx::Reflect(platform::TypeBuilder<CaptureVfx>& t) {
  t.Field("ps", &CaptureVfx::ps)
      .Field("renderer", &CaptureVfx::renderer)
      .Field("meshFilter", &CaptureVfx::meshFilter)
      .Field("capMaterialTurnOffDelay", &CaptureVfx::capMaterialTurnOffDelay)
      .Field("capParticleTurnOffDelay", &CaptureVfx::capParticleTurnOffDelay);
}

void CaptureVfx::Start() {
  ICapturable* capturable = GetComponentInParent<ICapturable>(true);
  if (!capturable) {
    platform::Destroy(&gameObject());
    return;
  }
  // Set before Subscribe, which reads the capturable from this reference and does nothing when it
  // is null.
  _capturable.Reset(capturable);
  Subscribe(true);
  // One copy for this effect, so fading one object's glow leaves the others alone.
  if (platform::Renderer* r = renderer.Get()) _instanceMaterial = &r->Material();
}

void CaptureVfx::OnDestroy() {
  Subscribe(false);
  KillRunning();
}

void CaptureVfx::Subscribe(bool add) {
  ICapturable* c = _capturable.Get();
  if (!c || _subscribed == add) return;
  _subscribed = add;
  // The ending event is chosen anew on removal, so IsPushable must give the same answer then as it
  // did when subscribing.
  platform::Event<>& off = c->IsPushable() ? c->OnPush() : c->OnCaptured();
  if (add) {
    c->OnCaptureStarted().Add(this, &CaptureVfx::TurnOn);
    off.Add(this, &CaptureVfx::TurnOff);
    c->OnCaptureReset().Add(this, &CaptureVfx::TurnOff);
  } else {
    c->OnCaptureStarted().Remove(this, &CaptureVfx::TurnOn);
    off.Remove(this, &CaptureVfx::TurnOff);
    c->OnCaptureReset().Remove(this, &CaptureVfx::TurnOff);
  }
}

void CaptureVfx::SetMesh(std::shared_ptr<platform::Mesh> mesh) {
  // A skinned renderer holds its mesh itself, while a plain one draws what its mesh filter holds.
  if (auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(renderer.Get())) {
    skinned->SetSharedMesh(std::move(mesh));
  } else if (platform::MeshFilter* filter = meshFilter.Get()) {
    filter->SetSharedMesh(std::move(mesh));
  }
}

void CaptureVfx::KillRunning() {
  // The fade-outs live inside the sequence and end with it.
  _sequence.Kill();
  _tweens.clear();
}

void CaptureVfx::SetEffectState(bool state) {
  _isOn = state;
  if (state) {
    KillRunning();
    // Undoes what an earlier fade-out left behind: its callback disables emission, so Play alone
    // would not bring new particles.
    if (platform::ParticleSystem* p = ps.Get()) {
      p->gameObject().SetActive(true);
      p->emission.enabled = true;
    }
    if (_instanceMaterial) _instanceMaterial->SetFloat(kCapTime, kCapturingValue);
    if (platform::ParticleSystem* p = ps.Get()) p->Play(true);
    return;
  }
  // A fade already under way is replaced by one that starts where it stands.
  KillRunning();
  // The fade and the particle stop both count from the start of the sequence. With the default
  // delays of 2 and 2 they finish together; with 2 and 3 the particles would run one second longer
  // than the glow.
  platform::Sequence* seq = platform::Tweens::NewSequence();
  seq->SetTarget(this);
  if (_instanceMaterial) {
    platform::Tween* fade =
        platform::DoFloat(*_instanceMaterial, kOffValue, kCapTime, capMaterialTurnOffDelay)
            ->SetEase(platform::Ease::OutCubic);
    _tweens.emplace_back(fade);
    seq->Insert(0, fade);
  }
  // The callback holds its own reference instead of this component, and it tests that reference in
  // case the particle system is gone by then.
  platform::Ref<platform::ParticleSystem> particles = ps;
  seq->InsertCallback(capParticleTurnOffDelay, [particles] {
    if (platform::ParticleSystem* p = particles.Get()) {
      p->Stop(true);
      p->emission.enabled = false;
    }
  });
  _sequence = seq;
}

}  // namespace game::capture
