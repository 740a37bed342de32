#pragma once
// A particle effect's visual state: emission over time and in bursts, and a small deterministic simulation
// (world space, straight flight under optional gravity, fixed lifetime) that the desktop renderer draws as
// camera-facing quads. It advances in its LateUpdate hook, on game time. Each system draws from
// its own generator (seeded by `seed`, or by its object's name when 0), never from the game's shared one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace platform {

enum class ParticleShape { Cone, Sphere };
template <>
struct EnumNames<ParticleShape> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"Cone", "Sphere"};
    return &names;
  }
};

struct ParticleEmission {
  bool enabled = true;
  float rateOverTime = 10;  // particles per second
  int burstCount = 0;       // emitted at once when a cycle starts
  static void Reflect(StructBuilder<ParticleEmission>& b);
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color color;
  float size = 1;
  float age = 0;
  float lifetime = 1;
  float Remaining() const { return lifetime > 0 ? 1.0f - age / lifetime : 0.0f; }  // 1 new .. 0 dead
};

class ParticleSystem : public Component {
 public:
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;  // seconds
  float startSpeed = 5;     // units per second
  float startSize = 1;      // world units
  Color startColor = Color::White();
  float gravityModifier = 0;  // times the world's gravity
  int maxParticles = 1000;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  // cone half-angle in degrees, around the object's forward
  float shapeRadius = 0;  // particles start this far from the centre at most
  ParticleEmission emission;
  unsigned seed = 0;
  // How the desktop renderer draws them (no effect on the simulation): added light instead of blended
  // colour (flashes, fire), a thin ring instead of a soft disc (shock waves), and the size a particle
  // reaches at the end of its life as a factor of its start size (smoke grows, sparks shrink).
  bool additive = false;
  bool ring = false;
  float endSizeScale = 1;

  static void Reflect(TypeBuilder<ParticleSystem>& t);
  void OnEnable() override;
  void LateUpdate() override;

  // Starts (or resumes) emitting; with children, every ParticleSystem below plays too.
  void Play(bool withChildren = true);
  // Stops emitting; live particles fly on unless `clear`, which removes them at once.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // True from Play until stopped and every particle is gone.
  bool IsPlaying() const { return playing_ || (stopped_ && !particles_.empty()); }
  bool IsEmitting() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  float CycleTime() const { return cycleTime_; }

  // Advances by `dt` seconds (LateUpdate does, on game time).
  void Simulate(float dt);

 private:
  uint32_t NextRandom();
  float RandomUnit();  // [0, 1)
  void SeedIfNeeded();
  void EmitOne();
  template <class Fn>
  void ForSelfAndChildren(bool withChildren, Fn fn);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool stopped_ = false;  // stopped with particles still flying
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  bool burstDone_ = false;
  uint64_t rng_ = 0;
  bool seeded_ = false;
};

}  // namespace platform
