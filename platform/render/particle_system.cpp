/*
 * Runs a particle effect as a fixed sequence per step: age and move live particles, drop expired
 * ones, then emit new ones and advance the cycle clock. Play, Stop and Clear only change the state
 * that the next Simulate call reads, and by default reach child systems too. Both bursts and timed
 * emission go through Emit, which enforces the particle limit, and EmitOne, which draws from the
 * system's own generator. Results repeat only if the seed, settings and sequence of time steps are
 * the same.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {
// Whatever content asks for: more than this is a typo, not an effect.
constexpr int kParticleCap = 100000;

uint64_t HashName(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // Reading bytes as unsigned gives the same hash whether plain char is signed or not; the
  // multiplication wraps modulo 2^64.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}
}  // namespace

void ParticleEmission::Reflect(StructBuilder<ParticleEmission>& b) {
  b.Field("enabled", &ParticleEmission::enabled)
      .Field("rateOverTime", &ParticleEmission::rateOverTime)
      .Field("burstCount", &ParticleEmission::burstCount);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("emission", &ParticleSystem::emission)
      .Field("seed", &ParticleSystem::seed)
      .Field("additive", &ParticleSystem::additive)
      .Field("ring", &ParticleSystem::ring)
      .Field("endSizeScale", &ParticleSystem::endSizeScale)
      .Operation("Play", ArgKind::None, [](ParticleSystem& p, const CallArgument&) { p.Play(); })
      .Operation("Stop", ArgKind::None, [](ParticleSystem& p, const CallArgument&) { p.Stop(); });
}

void ParticleSystem::OnEnable() {
  if (!playOnAwake) return;
  Clear(false);
  // Play ignores a system that is already playing, so without this reset a re-enabled one would
  // keep its old cycle time and burst state.
  playing_ = false;
  Play(false);
}

void ParticleSystem::LateUpdate() {
  Simulate(Time::DeltaTime());
}

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  // Inactive children too: a stopped child must not keep its particles when shown again.
  for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.playing_) return;
    ps.playing_ = true;
    ps.stopped_ = false;
    ps.cycleTime_ = 0;
    ps.emitDebt_ = 0;
    ps.burstDone_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& ps) {
    // Set only on the change from playing, so a second Stop leaves the state of a fading system
    // alone.
    if (ps.playing_) ps.stopped_ = true;
    ps.playing_ = false;
    if (clear) {
      ps.particles_.clear();
      ps.stopped_ = false;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  const int cap = std::min(maxParticles, kParticleCap);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(dt > 0)) return;
  // Age and move what is flying.
  const float g = std::isfinite(gravityModifier) ? gravityModifier : 0.0f;
  const Vector3 accel = g != 0.0f ? Physics::Gravity() * g : Vector3::Zero();
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity is updated before position, so the new speed already counts in this step; swapping
    // the two lines would change every trajectory under gravity.
    p.velocity += accel * dt;
    p.position += p.velocity * dt;
  }
  // The negated comparison also removes particles whose age or lifetime is NaN, which would
  // otherwise never expire.
  std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });
  if (stopped_ && particles_.empty()) stopped_ = false;
  if (!playing_) return;

  if (!burstDone_) {
    // Marked done even when emission is disabled, so enabling it in mid-cycle does not release a
    // late burst.
    burstDone_ = true;
    if (emission.enabled) Emit(emission.burstCount);
  }
  if (emission.enabled && emission.rateOverTime > 0 && std::isfinite(emission.rateOverTime)) {
    // Carries fractions of a particle between steps. At 10 per second and steps of 0.016 s the
    // debt grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += emission.rateOverTime * dt;
    int due =
        static_cast<int>(std::min(emitDebt_, static_cast<float>(std::clamp(maxParticles, 0, kParticleCap))));
    emitDebt_ -= static_cast<float>(due);
    if (emitDebt_ >= 1.0f) emitDebt_ = 0;  // more than the cap allows: drop the rest
    Emit(due);
  }
  cycleTime_ += dt;
  const float cycle = duration > 0.001f ? duration : 0.001f;
  if (cycleTime_ >= cycle) {
    if (looping) {
      // Keeps the overshoot so cycles do not drift: with a 5 s cycle, 5.02 becomes 0.02. The burst
      // is re-armed for the next step, and a step spanning several cycles still yields one burst.
      cycleTime_ = std::fmod(cycleTime_, cycle);
      burstDone_ = false;
    } else {
      cycleTime_ = cycle;
      playing_ = false;
      // Keeps IsPlaying() true until the last live particle expires.
      stopped_ = !particles_.empty();
    }
  }
}

void ParticleSystem::SeedIfNeeded() {
  if (seeded_) return;
  // Seeding happens once, at the first emitted particle; later changes to the seed or name have no
  // effect, and Play does not restart the sequence.
  seeded_ = true;
  rng_ = seed ? seed : HashName(gameObject().Name());
  // An all-zero state would stay zero forever under the shifts and xors.
  if (rng_ == 0) rng_ = 0x9e3779b97f4a7c15ull;
}

uint32_t ParticleSystem::NextRandom() {
  // xorshift64*: small, fast and reproducible everywhere.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  return static_cast<uint32_t>((rng_ * 2685821657736338717ull) >> 32);
}

float ParticleSystem::RandomUnit() {
  // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
  // and never rounds up to 1.
  return static_cast<float>(NextRandom() >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::EmitOne() {
  if (!(startLifetime > 0)) return;
  SeedIfNeeded();
  const Transform& t = transform();
  Vector3 dir;
  Vector3 offset;
  if (shape == ParticleShape::Sphere) {
    // A uniform z with a uniform angle spreads directions evenly over the sphere; two uniform
    // angles would crowd the poles.
    float z = 2.0f * RandomUnit() - 1.0f, phi = 2.0f * kPi * RandomUnit();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = {r * std::cos(phi), r * std::sin(phi), z};
    offset = dir * (shapeRadius * RandomUnit());
  } else {
    float cosMax = std::cos(mathf::Clamp(shapeAngle, 0.0f, 180.0f) * kDeg2Rad);
    // Uniform in the cosine, hence even over the cone's solid angle. For a 60 degree half-angle
    // cosMax is 0.5, and a draw of 0.5 gives 0.75, about 41 degrees off axis.
    float cosTheta = 1.0f - RandomUnit() * (1.0f - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = 2.0f * kPi * RandomUnit();
    Vector3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    // The square root spreads starting points evenly over the disc: a draw of 0.25 lands at half
    // the radius, which encloses a quarter of the area.
    float rr = shapeRadius * std::sqrt(RandomUnit());
    float phi2 = 2.0f * kPi * RandomUnit();
    dir = t.Rotation() * local;
    offset = t.Rotation() * Vector3(rr * std::cos(phi2), rr * std::sin(phi2), 0);
  }
  Particle p;
  p.position = t.Position() + offset;
  p.velocity = dir * startSpeed;
  p.color = startColor;
  p.size = startSize;
  p.lifetime = startLifetime;
  particles_.push_back(p);
}

}  // namespace platform
