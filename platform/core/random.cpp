/*
 * Produces repeatable random numbers from one shared generator. Every result draws on Next, so the
 * order and number of calls shape all later values.
 */
#include "platform/core/random.h"

#include <cmath>

namespace platform {

namespace {
// xoshiro256** seeded by splitmix64: fixed algorithms, so a seed gives the same layout everywhere.
struct Generator {
  uint64_t s[4];
  uint64_t seed;
};
Generator& G() {
  static Generator g = [] {
    Generator x{};
    return x;
  }();
  return g;
}
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
  // `k` must be 1 to 63, since shifting by 64 is undefined.
  return (x << k) | (x >> (64 - k));
}
bool g_seeded = false;
}  // namespace

void Random::InitState(uint64_t seed) {
  auto& g = G();
  g.seed = seed;
  uint64_t x = seed;
  for (auto& v : g.s) v = SplitMix(x);
  g_seeded = true;
}

uint64_t Random::State() {
  // Returns the seed, not the current position; passing it to InitState restarts the sequence.
  return G().seed;
}

uint64_t Random::Next() {
  if (!g_seeded) InitState(0);
  auto& s = G().s;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, so the full int range cannot overflow. `max` is excluded: Range(2, 5) has span
  // 3 and gives 2, 3 or 4.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
  // The top 24 bits give 0 to 16777215, so both 0 and 1 can occur.
  return static_cast<float>((Next() >> 40) * (1.0 / 16777215.0));
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

Vector3 Random::OnUnitSphere() {
  // Uniform height and angle spread points evenly over the sphere.
  float z = Range(-1.0f, 1.0f);
  float a = Range(0.0f, 2.0f * kPi);
  float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::InsideUnitSphere() {
  // The cube root offsets volume growing with the radius cubed.
  return OnUnitSphere() * std::cbrt(Value());
}

Vector2 Random::InsideUnitCircle() {
  float a = Range(0.0f, 2.0f * kPi);
  // Without the root, points would crowd the centre: 0.25 gives radius 0.5, which encloses a
  // quarter of the area.
  float r = std::sqrt(Value());
  return {r * std::cos(a), r * std::sin(a)};
}

Quaternion Random::Rotation() {
  return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

}  // namespace platform
