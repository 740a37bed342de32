#pragma once
// Private to platform/physics (includes Bullet): turns each step's contact manifolds and trigger overlaps
// into trigger and contact enter / stay / exit callbacks. Gather() only reads Bullet; Dispatch() runs after
// it and calls game code, which may change anything (Bullet included), so it works on copies and checks
// every receiver first.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/physics/collision.h"
#include "platform/physics/world_records.h"

namespace platform {
class Component;
class Engine;
class GameObject;
}  // namespace platform

namespace platform::detail {

class PhysicsWorldImpl;

class ContactTracker {
 public:
  explicit ContactTracker(PhysicsWorldImpl& world) : world_(world) {}

  void Gather(const btDispatcher& dispatcher);
  void Dispatch();
  // Pairs in contact or overlapping after the last step (for tests and diagnostics).
  size_t PairCount() const { return previous_.size(); }

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Entry {
    uint64_t lo, hi;
    uint32_t slotLo, genLo, slotHi, genHi;
    uint32_t order;
    uint32_t first, count;
    Vector3 impulse;  // received by the lower-id collider
    bool trigger, overlap;
  };
  struct Pair {
    uint64_t lo, hi;
    uint32_t slotLo, genLo, slotHi, genHi;
    uint32_t entryBegin, entryEnd;  // range of order_
    bool trigger;
  };
  struct SortKey {
    uint64_t key;  // lower id in the high half, higher id in the low half (ids below 2^32), else 0
    uint32_t entry;
  };

  ColliderRec* Valid(uint32_t slot, uint32_t generation) const;
  uint32_t ListenHooks(ColliderRec& rec, uint64_t structureVersion) const;
  void AddEntry(ColliderRec& a, ColliderRec& b);
  bool PairValid(const Pair& p) const;
  void Send(const Pair& pair, Phase phase, const Pair* contactData);
  void SendSide(const Pair& pair, Phase phase, const Pair* contactData, bool lowSide);
  const ColliderRec::Receivers& ReceiversOf(ColliderRec& rec, bool trigger, uint64_t structureVersion);
  uint64_t StructureVersion() const;
  void FillOther(ColliderRec& other);
  void FillContacts(const Pair* data, ColliderRec& self, ColliderRec& other, bool lowSide);

  PhysicsWorldImpl& world_;
  std::vector<Entry> entries_;
  std::vector<SortKey> order_, scratch_;
  std::vector<ContactPoint> points_;  // as the pair's lower-id collider sees them
  std::vector<Pair> current_, previous_;
  // Every collider's receivers for one structure version (ColliderRec::Receivers points into it); started
  // afresh when the version moves, so it stops growing once every listened collider is in.
  std::vector<Component*> receivers_;
  uint64_t receiversVersion_ = ~uint64_t(0);
  const Engine* engine_ = nullptr;  // during Dispatch
  Collision collision_;
  // Whether any collider has a listener, for one structure version and attachment revision.
  bool anyListener_ = true;
  uint64_t anyVersion_ = ~uint64_t(0), anyAttachments_ = ~uint64_t(0);
};

}  // namespace platform::detail
