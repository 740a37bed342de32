#pragma once
// Shared pieces of the destructibles tests: a trace recorder, a receiver that logs its reactions, and
// small object builders.
#include <string>
#include <variant>
#include <vector>

#include "game/destructibles/explosion_receiver_base.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/trace_recorder.h"

namespace tether::testing::destructibles {

inline constexpr int kReceiverLayer = 8;
inline constexpr int kReceiverMask = 1 << kReceiverLayer;

class TraceRecorder : public tether::testing::TraceRecorder {
 public:
  template <class T>
  static T Field(const platform::TraceRecord& r, const std::string& name) {
    for (auto& f : r.fields)
      if (f.first == name && std::holds_alternative<T>(f.second)) return std::get<T>(f.second);
    return T{};
  }
};

// Counts its reactions and appends "<name>" to a shared log.
class RecordingReceiver : public game::destructibles::ExplosionReceiverBase {
 public:
  void ReactToExplosion(const game::destructibles::ExplosionData& data) override {
    ExplosionReceiverBase::ReactToExplosion(data);
    ++reactions;
    lastData = data;
    if (log) log->push_back(gameObject().Name());
  }
  int reactions = 0;
  game::destructibles::ExplosionData lastData;
  std::vector<std::string>* log = nullptr;
};

inline platform::SphereCollider* AddSphere(platform::GameObject& go, float radius, bool trigger = true) {
  auto* c = go.AddComponent<platform::SphereCollider>();
  c->radius = radius;
  c->isTrigger = trigger;
  return c;
}

// An object on the receiver layer with one small trigger sphere and a recording receiver.
inline RecordingReceiver* MakeRecorder(const std::string& name, platform::Vector3 position,
                                       std::vector<std::string>* log = nullptr, int layer = kReceiverLayer) {
  platform::GameObject* go = platform::GameObject::Create(name);
  go->SetLayer(layer);
  go->transform().SetPosition(position);
  AddSphere(*go, 0.25f);
  auto* r = go->AddComponent<RecordingReceiver>();
  r->log = log;
  return r;
}

// A free body without gravity, so only what a test applies moves it.
inline platform::Rigidbody* MakeBody(const std::string& name, platform::Vector3 position,
                                     bool kinematic = false) {
  platform::GameObject* go = platform::GameObject::Create(name);
  go->transform().SetPosition(position);
  AddSphere(*go, 0.1f, /*trigger=*/false);
  auto* rb = go->AddComponent<platform::Rigidbody>();
  rb->useGravity = false;
  rb->isKinematic = kinematic;
  return rb;
}

inline platform::Collision MakeCollision(float impulse, platform::Collider* other = nullptr) {
  platform::Collision c;
  c.collider = other;
  c.gameObject = other ? &other->gameObject() : nullptr;
  c.impulse = {0, impulse, 0};
  return c;
}

}  // namespace tether::testing::destructibles
