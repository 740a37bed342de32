#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world_impl.h"

namespace platform::detail {

namespace {

bool KeyLess(uint64_t aLo, uint64_t aHi, uint64_t bLo, uint64_t bHi) {
  return aLo != bLo ? aLo < bLo : aHi < bHi;
}

Vector3 VelocityOf(const PhysicsWorldImpl& world, const ColliderRec& rec) {
  if (rec.body) return FromBt(rec.body->preStepVelocity);
  return world.ControllerVelocity(rec);
}

}  // namespace

ColliderRec* ContactTracker::Valid(uint32_t slot, uint32_t generation) const {
  ColliderRec* r = world_.ColliderAt(slot);
  return r && r->live && r->generation == generation ? r : nullptr;
}

bool ContactTracker::PairValid(const Pair& p) const {
  return Valid(p.slotLo, p.genLo) && Valid(p.slotHi, p.genHi);
}

void ContactTracker::Gather(const btDispatcher& dispatcher) {
  entries_.clear();
  points_.clear();
  current_.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* man = const_cast<btDispatcher&>(dispatcher).getManifoldByIndexInternal(m);
    int count = man->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) continue;
    // Nothing was solved for a pair whose moving sides all slept through the step.
    bool solved = (i0->dynamic && o0->isActive()) || (i1->dynamic && o1->isActive());
    ColliderRec *lastA = nullptr, *lastB = nullptr;
    int entry = -1;
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& pt = man->getContactPoint(p);
      ColliderRec* a = world_.Resolve(o0, pt.m_index0);
      ColliderRec* b = world_.Resolve(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a != lastA || b != lastB) {
        lastA = a;
        lastB = b;
        entry = -1;
        if (!world_.CollidersInteract(*a, *b)) continue;
        bool aLow = a->id < b->id;
        ColliderRec* lo = aLow ? a : b;
        ColliderRec* hi = aLow ? b : a;
        Entry e;
        e.lo = lo->id;
        e.hi = hi->id;
        e.slotLo = lo->slot;
        e.genLo = lo->generation;
        e.slotHi = hi->slot;
        e.genHi = hi->generation;
        e.order = static_cast<uint32_t>(entries_.size());
        e.first = static_cast<uint32_t>(points_.size());
        e.count = 0;
        e.trigger = a->trigger || b->trigger;
        e.overlap = false;
        entries_.push_back(e);
        entry = static_cast<int>(entries_.size()) - 1;
      }
      if (entry < 0) continue;
      Entry& e = entries_[entry];
      if (e.trigger) {
        if (pt.getDistance() <= 0) e.overlap = true;
        continue;
      }
      // Bullet's normal points from body 1 towards body 0; ours towards the pair's lower id.
      Vector3 n = FromBt(pt.m_normalWorldOnB);
      if (a->id > b->id) n = -n;
      float impulse = solved ? pt.getAppliedImpulse() : 0.0f;
      e.impulse += n * impulse;
      points_.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), n, pt.getDistance()});
      ++e.count;
      e.overlap = true;
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.overlap; });
  std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
    if (x.lo != y.lo || x.hi != y.hi) return KeyLess(x.lo, x.hi, y.lo, y.hi);
    return x.order < y.order;
  });
  for (uint32_t i = 0; i < entries_.size();) {
    uint32_t j = i + 1;
    while (j < entries_.size() && entries_[j].lo == entries_[i].lo && entries_[j].hi == entries_[i].hi) ++j;
    const Entry& e = entries_[i];
    current_.push_back({e.lo, e.hi, e.slotLo, e.genLo, e.slotHi, e.genHi, i, j, e.trigger});
    i = j;
  }
}

void ContactTracker::Dispatch() {
  // Both lists are sorted by pair key; walking them together yields enter, stay and exit in pair order.
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() ||
        (i < current_.size() && KeyLess(current_[i].lo, current_[i].hi, previous_[j].lo, previous_[j].hi))) {
      Send(current_[i], Phase::Enter, &current_[i]);
      ++i;
    } else if (i == current_.size() ||
               KeyLess(previous_[j].lo, previous_[j].hi, current_[i].lo, current_[i].hi)) {
      // A pair whose collider left the world or turned trigger ended silently: Send finds it invalid.
      Send(previous_[j], Phase::Exit, nullptr);
      ++j;
    } else {
      const Pair& now = current_[i];
      const Pair& before = previous_[j];
      bool same = before.genLo == now.genLo && before.genHi == now.genHi && before.trigger == now.trigger;
      Send(now, same ? Phase::Stay : Phase::Enter, &now);
      ++i;
      ++j;
    }
  }
  previous_.swap(current_);
  // Colliders switched off during the callbacks left their overlaps without exits.
  std::erase_if(previous_, [this](const Pair& p) { return !PairValid(p); });
}

void ContactTracker::Send(const Pair& pair, Phase phase, const Pair* contactData) {
  SendSide(pair, phase, contactData, true);
  SendSide(pair, phase, contactData, false);
}

void ContactTracker::SendSide(const Pair& pair, Phase phase, const Pair* contactData, bool lowSide) {
  ColliderRec* self = lowSide ? Valid(pair.slotLo, pair.genLo) : Valid(pair.slotHi, pair.genHi);
  ColliderRec* other = lowSide ? Valid(pair.slotHi, pair.genHi) : Valid(pair.slotLo, pair.genLo);
  if (!self || !other) return;
  if (!pair.trigger) FillContacts(contactData, *self, *other, lowSide);
  GameObject* own = self->gameObject;
  GameObject* bodyObject = self->body && self->body->gameObject != own ? self->body->gameObject : nullptr;
  LifeRef bodyLife(bodyObject ? bodyObject->LifeBlockOf() : nullptr);
  SendTo(*own, pair, phase, lowSide);
  if (bodyObject && bodyLife.Alive()) SendTo(*bodyObject, pair, phase, lowSide);
}

void ContactTracker::FillContacts(const Pair* data, ColliderRec& self, ColliderRec& other, bool lowSide) {
  collision_.contacts.clear();
  collision_.impulse = Vector3::Zero();
  collision_.relativeVelocity = Vector3::Zero();
  if (!data) return;  // exit: no contact data
  float sign = lowSide ? 1.0f : -1.0f;
  for (uint32_t e = data->entryBegin; e < data->entryEnd; ++e) {
    const Entry& entry = entries_[e];
    collision_.impulse += entry.impulse * sign;
    for (uint32_t k = entry.first; k < entry.first + entry.count; ++k) {
      const Point& p = points_[k];
      collision_.contacts.push_back({p.point, p.normal * sign, p.separation, self.collider, other.collider});
    }
  }
  collision_.relativeVelocity = VelocityOf(world_, other) - VelocityOf(world_, self);
}

void ContactTracker::FillOther(ColliderRec& other) {
  collision_.collider = other.collider;
  collision_.rigidbody = other.body ? other.body->rb : nullptr;
  collision_.gameObject = other.body ? other.body->gameObject : other.gameObject;
  collision_.transform = &collision_.gameObject->transform();
}

void ContactTracker::SendTo(GameObject& target, const Pair& pair, Phase phase, bool lowSide) {
  LifeRef life(target.LifeBlockOf());
  receivers_.clear();
  for (auto& c : target.Components()) receivers_.emplace_back(c.get(), c->InstanceId());
  for (auto [component, id] : receivers_) {
    // Every call may have changed anything: check the pair, the object and the receiver again.
    ColliderRec* self = lowSide ? Valid(pair.slotLo, pair.genLo) : Valid(pair.slotHi, pair.genHi);
    ColliderRec* other = lowSide ? Valid(pair.slotHi, pair.genHi) : Valid(pair.slotLo, pair.genLo);
    if (!self || !other || !life.Alive()) return;
    const auto& now = target.Components();
    bool present = std::any_of(now.begin(), now.end(), [c = component](auto& p) { return p.get() == c; });
    if (!present || component->InstanceId() != id || !component->IsActiveAndEnabled()) continue;
    if (pair.trigger) {
      Collider& o = *other->collider;
      if (phase == Phase::Enter) {
        component->OnTriggerEnter(o);
      } else if (phase == Phase::Stay) {
        component->OnTriggerStay(o);
      } else {
        component->OnTriggerExit(o);
      }
    } else {
      FillOther(*other);
      if (phase == Phase::Enter) {
        component->OnCollisionEnter(collision_);
      } else if (phase == Phase::Stay) {
        component->OnCollisionStay(collision_);
      } else {
        component->OnCollisionExit(collision_);
      }
    }
  }
}

}  // namespace platform::detail
