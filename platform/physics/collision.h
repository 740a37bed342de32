#pragma once
// What a contact callback receives: the other side of the pair and the step's contact data.
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;         // world position, midway between the two surfaces
  Vector3 normal;        // unit, pointing from the other collider towards this one
  float separation = 0;  // negative while the surfaces overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// Valid only during the callback; copy what must be kept.
struct Collision {
  Collider* collider = nullptr;        // the other collider
  Rigidbody* rigidbody = nullptr;      // the other collider's body, if any
  GameObject* gameObject = nullptr;    // the other body's object, or the other collider's when it has no body
  Transform* transform = nullptr;      // transform of `gameObject`
  std::vector<ContactPoint> contacts;  // empty in exit callbacks
  Vector3 impulse;           // impulse this side received in the step, summed over the contact points (N s)
  Vector3 relativeVelocity;  // the other side's velocity minus this side's, before the step (m/s)

  int ContactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(index); }
  // Compares the impulse's magnitude with a threshold; `inclusive` lets an impulse equal to it pass.
  bool ImpulseExceeds(float threshold, bool inclusive = false) const {
    float m = impulse.Magnitude();
    return inclusive ? m >= threshold : m > threshold;
  }
};

}  // namespace platform
