/*
 * Builds small object hierarchies for physics tests and captures the callbacks they receive. A
 * test constructs the fixture first, adds boxes, spheres or a ground to its scene, then steps the
 * engine and reads the results back. The recorder sits on an object as a component and funnels its
 * trigger and contact hooks into one method, so logging, copying and injected code run in a fixed
 * order.
 */
#pragma once
// Small scene builders and a recorder of physics callbacks for the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/engine_fixture.h"

namespace tether::testing {

// One physics step per frame.
class PhysicsFixture : public EngineFixture {
 public:
  // Tests expect one step for each 0.02 s frame; frames of 0.01 s would give one step every other
  // frame.
  PhysicsFixture() : EngineFixture(0.02f) {}
  uint64_t Steps() {
    // The lookup gives null until something live has created the world, so that case counts as
    // zero steps.
    auto* w = engine().FindService<platform::PhysicsWorld>();
    return w ? w->StepCount() : 0;
  }
};

// Size is the full extent, not half of it. Mass is ignored when body is false.
inline platform::GameObject* MakeBox(const std::string& name, platform::Vector3 position,
                                     platform::Vector3 size, bool body, float mass = 1) {
  using namespace platform;
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(position);
  go->AddComponent<BoxCollider>()->size = size;
  if (body) go->AddComponent<Rigidbody>()->mass = mass;
  return go;
}

inline platform::GameObject* MakeSphere(const std::string& name, platform::Vector3 position, float radius,
                                        bool body) {
  using namespace platform;
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(position);
  go->AddComponent<SphereCollider>()->radius = radius;
  if (body) go->AddComponent<Rigidbody>();
  return go;
}

// A 100 x 1 x 100 static floor whose top is at y = 0.
inline platform::GameObject* MakeGround() {
  return MakeBox("Ground", platform::Vector3(0, -0.5f, 0), platform::Vector3(100, 1, 100), false);
}

// Logs every trigger and contact callback as "<owner>:<Hook>:<other object>", and can run code in them.
struct Recorder : platform::Component {
  // Borrowed, not owned; when null, records are still copied and onCall still runs.
  std::vector<std::string>* log = nullptr;
  std::function<void(const std::string& hook, platform::Collider* other, const platform::Collision* c)>
      onCall;
  std::vector<platform::Collision> collisions;  // copies of every contact record received

  // The entry and the copy are stored before onCall runs, so injected code already sees the
  // current event in both.
  void Note(const std::string& hook, platform::Collider* other, const platform::Collision* c) {
    if (log)
      log->push_back(gameObject().Name() + ":" + hook + ":" + (other ? other->gameObject().Name() : "?"));
    if (c) collisions.push_back(*c);
    if (onCall) onCall(hook, other, c);
  }
  void OnTriggerEnter(platform::Collider& o) override { Note("TriggerEnter", &o, nullptr); }
  void OnTriggerStay(platform::Collider& o) override { Note("TriggerStay", &o, nullptr); }
  void OnTriggerExit(platform::Collider& o) override { Note("TriggerExit", &o, nullptr); }
  void OnCollisionEnter(const platform::Collision& c) override { Note("CollisionEnter", c.collider, &c); }
  void OnCollisionStay(const platform::Collision& c) override { Note("CollisionStay", c.collider, &c); }
  void OnCollisionExit(const platform::Collision& c) override { Note("CollisionExit", c.collider, &c); }
};

// Matches whole entries only, such as "Ground:CollisionEnter:Box".
inline size_t Count(const std::vector<std::string>& log, const std::string& entry) {
  size_t n = 0;
  for (auto& e : log) n += e == entry;
  return n;
}

}  // namespace tether::testing
