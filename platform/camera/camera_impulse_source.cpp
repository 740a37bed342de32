/*
 * Builds shake impulses and evaluates them. A source stamps an impulse with the game time, its
 * position and its settings held to finite ranges, then the camera system stores a copy.
 * Displacement depends only on the impulse's age and the listener's position, so nothing is
 * stepped from frame to frame.
 */
#include "platform/camera/camera_impulse_source.h"

#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace platform {
namespace {
// Infinity takes the fallback, not the nearer bound: an infinite duration becomes 0.5, while 100
// becomes 60.
float Sane(float v, float fallback, float lo, float hi) {
  return std::isfinite(v) ? mathf::Clamp(v, lo, hi) : fallback;
}
}  // namespace

Vector3 CameraImpulse::Displacement(double now, Vector3 at) const {
  const double age = now - startTime;
  // The negated test also stops a NaN duration, which the comparison before it lets through.
  if (age < 0 || age >= duration || !(duration > 0)) return Vector3::Zero();
  const float t = static_cast<float>(age);
  const float fade = 1.0f - t / duration;
  // At frequency 2 and duration 0.5, age 0.125 gives sine 1 and fade 0.75, so strength 0.5625.
  float strength = std::sin(2.0f * kPi * frequency * t) * fade * fade;
  // Linear falloff: distance 5 of 20 keeps 0.75, and from 20 on nothing is felt.
  if (dissipationDistance > 0)
    strength *= mathf::Clamp01(1.0f - Vector3::Distance(at, position) / dissipationDistance);
  return velocity * strength;
}

void CameraImpulseSource::Reflect(TypeBuilder<CameraImpulseSource>& t) {
  t.Field("defaultVelocity", &CameraImpulseSource::defaultVelocity)
      .Field("amplitudeGain", &CameraImpulseSource::amplitudeGain)
      .Field("frequency", &CameraImpulseSource::frequency)
      .Field("duration", &CameraImpulseSource::duration)
      .Field("dissipationDistance", &CameraImpulseSource::dissipationDistance)
      .Operation("GenerateImpulse",
                 static_cast<void (CameraImpulseSource::*)()>(&CameraImpulseSource::GenerateImpulse))
      .Operation("GenerateImpulseWithForce", &CameraImpulseSource::GenerateImpulseWithForce);
}

void CameraImpulseSource::GenerateImpulse(Vector3 velocity) {
  if (!velocity.IsFinite()) return;
  CameraImpulse i;
  i.startTime = Time::GameTime();
  i.velocity = velocity * Sane(amplitudeGain, 1, 0, 1000);
  i.position = transform().Position();
  i.duration = Sane(duration, 0.5f, 0, 60);
  i.frequency = Sane(frequency, 12, 0, 1000);
  i.dissipationDistance = Sane(dissipationDistance, 0, 0, 1e6f);
  Engine::Get().Service<CameraSystem>().AddImpulse(i);
}

}  // namespace platform
