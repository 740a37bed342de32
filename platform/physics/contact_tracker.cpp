#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/sort_by_key.h"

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

uint32_t ContactTracker::ListenHooks(ColliderRec& rec, uint64_t structureVersion) const {
  if (rec.listenVersion == structureVersion && rec.listenBody == rec.body) return rec.listenHooks;
  constexpr uint32_t kContactHooks = kHookTrigger | kHookCollision;
  uint32_t hooks = 0;
  auto add = [&](const GameObject& go) {
    for (const auto& c : go.Components()) {
      if ((c.get() == rec.collider && rec.quietHooks) || (rec.body && c.get() == rec.body->rb)) continue;
      hooks |= c->Hooks() & kContactHooks;
    }
  };
  add(*rec.gameObject);
  if (rec.body && rec.body->gameObject != rec.gameObject) add(*rec.body->gameObject);
  rec.listenHooks = hooks;
  rec.listenVersion = structureVersion;
  rec.listenBody = rec.body;
  return hooks;
}

bool ContactTracker::PairValid(const Pair& p) const {
  return Valid(p.slotLo, p.genLo) && Valid(p.slotHi, p.genHi);
}

void ContactTracker::AddEntry(ColliderRec& a, ColliderRec& b) {
  bool aLow = a.id < b.id;
  ColliderRec& lo = aLow ? a : b;
  ColliderRec& hi = aLow ? b : a;
  Entry e;
  e.lo = lo.id;
  e.hi = hi.id;
  e.slotLo = lo.slot;
  e.genLo = lo.generation;
  e.slotHi = hi.slot;
  e.genHi = hi.generation;
  e.order = static_cast<uint32_t>(entries_.size());
  e.first = static_cast<uint32_t>(points_.size());
  e.count = 0;
  e.trigger = a.trigger || b.trigger;
  e.overlap = false;
  entries_.push_back(e);
}

void ContactTracker::Gather(const btDispatcher& dispatcher) {
  entries_.clear();
  points_.clear();
  order_.clear();
  current_.clear();
  int manifolds = dispatcher.getNumManifolds();
  btPersistentManifold** all = const_cast<btDispatcher&>(dispatcher).getInternalManifoldPointer();
  Engine* engine = Engine::TryGet();
  const uint64_t version = engine ? engine->StructureVersion() : 0;
  if (anyVersion_ != version || anyAttachments_ != world_.AttachmentRevision()) {
    anyListener_ = false;
    for (uint32_t slot = 0; slot < world_.ColliderSlots() && !anyListener_; ++slot)
      if (ColliderRec* r = world_.ColliderAt(slot); r && r->live && ListenHooks(*r, version))
        anyListener_ = true;
    anyVersion_ = version;
    anyAttachments_ = world_.AttachmentRevision();
  }
  if (!anyListener_) return;  // nobody hears any pair: nothing to gather
  constexpr int kAhead = 8;
  for (int m = 0; m < manifolds; ++m) {
    // Most manifolds hold no points, and reading each one's count is a cache miss: ask for them early.
    if (m + kAhead < manifolds) {
      const char* next = reinterpret_cast<const char*>(all[m + kAhead]);
      __builtin_prefetch(next);
      __builtin_prefetch(next + sizeof(btPersistentManifold) - 64);
    }
    const btPersistentManifold* man = all[m];
    int count = man->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    // Nothing was solved for a pair whose moving sides all slept through the step.
    bool solved = ((o0->getUserIndex() & kDynamicFlag) && o0->isActive()) ||
                  ((o1->getUserIndex() & kDynamicFlag) && o1->isActive());
    // Objects of one collider each (nearly all) resolve once per manifold and passed the layer filter;
    // compound bodies resolve per point, since each point may belong to another part.
    bool perPoint = o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound();
    ColliderRec *lastA = nullptr, *lastB = nullptr;
    int entry = -1;
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& pt = man->getContactPoint(p);
      if (p == 0 || perPoint) {
        ColliderRec* a = world_.Resolve(o0, perPoint ? pt.m_index0 : -1);
        ColliderRec* b = world_.Resolve(o1, perPoint ? pt.m_index1 : -1);
        if (a != lastA || b != lastB) {
          lastA = a;
          lastB = b;
          entry = -1;
          if (!a || !b || a == b || (perPoint && !world_.CollidersInteract(*a, *b))) continue;
          // A pair that no component would hear needs no record.
          const uint32_t wanted = a->trigger || b->trigger ? kHookTrigger : kHookCollision;
          if (!((ListenHooks(*a, version) | ListenHooks(*b, version)) & wanted)) continue;
          AddEntry(*a, *b);
          entry = static_cast<int>(entries_.size()) - 1;
        }
      }
      if (entry < 0) continue;
      Entry& e = entries_[entry];
      if (e.trigger) {
        if (pt.getDistance() <= 0) e.overlap = true;
        continue;
      }
      // Bullet's normal points from body 1 towards body 0; ours towards the pair's lower id.
      bool aLow = lastA->id < lastB->id;
      Vector3 n = FromBt(pt.m_normalWorldOnB);
      if (!aLow) n = -n;
      float impulse = solved ? pt.getAppliedImpulse() : 0.0f;
      e.impulse += n * impulse;
      Collider* lo = aLow ? lastA->collider : lastB->collider;
      Collider* hi = aLow ? lastB->collider : lastA->collider;
      points_.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), n,
                         pt.getDistance(), lo, hi});
      ++e.count;
      e.overlap = true;
    }
  }
  // Trigger pairs of our own narrowphase say only whether they overlap.
  for (const TriggerPairState* pair : world_.TriggerPairs()) {
    if (!pair->overlap) continue;
    ColliderRec* a = world_.Resolve(pair->a, pair->partA);
    ColliderRec* b = world_.Resolve(pair->b, pair->partB);
    if (!a || !b || a == b) continue;
    const bool compound =
        pair->a->getCollisionShape()->isCompound() || pair->b->getCollisionShape()->isCompound();
    if (compound && !world_.CollidersInteract(*a, *b)) continue;
    if (!((ListenHooks(*a, version) | ListenHooks(*b, version)) & kHookTrigger)) continue;
    AddEntry(*a, *b);
    entries_.back().overlap = true;
  }
  bool packed = true;
  for (const Entry& e : entries_)
    if (e.overlap) {
      packed = packed && e.hi < (uint64_t(1) << 32);
      order_.push_back({e.lo << 32 | (e.hi & 0xffffffffu), e.order});
    }
  if (packed) {
    // Keys come in entry order, so ties stay in entry order.
    SortByKey(order_, scratch_, [](const SortKey& k) { return k.key; });
  } else {
    std::sort(order_.begin(), order_.end(), [this](const SortKey& x, const SortKey& y) {
      const Entry& a = entries_[x.entry];
      const Entry& b = entries_[y.entry];
      if (a.lo != b.lo || a.hi != b.hi) return KeyLess(a.lo, a.hi, b.lo, b.hi);
      return x.entry < y.entry;
    });
  }
  for (uint32_t i = 0; i < order_.size();) {
    const Entry& e = entries_[order_[i].entry];
    uint32_t j = i + 1;
    while (j < order_.size() && entries_[order_[j].entry].lo == e.lo && entries_[order_[j].entry].hi == e.hi)
      ++j;
    current_.push_back({e.lo, e.hi, e.slotLo, e.genLo, e.slotHi, e.genHi, i, j, e.trigger});
    i = j;
  }
}

void ContactTracker::Dispatch() {
  engine_ = Engine::TryGet();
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

uint64_t ContactTracker::StructureVersion() const {
  return engine_ ? engine_->StructureVersion() : 0;
}

const ColliderRec::Receivers& ContactTracker::ReceiversOf(ColliderRec& rec, bool trigger,
                                                          uint64_t structureVersion) {
  ColliderRec::Receivers& list = rec.receivers[trigger ? 0 : 1];
  if (receiversVersion_ != structureVersion) {
    receivers_.clear();  // every range in it belongs to an older version
    receiversVersion_ = structureVersion;
  }
  if (list.version == structureVersion && list.body == rec.body) return list;
  const uint32_t hook = trigger ? kHookTrigger : kHookCollision;
  auto add = [&](const GameObject& go) {
    for (const auto& c : go.Components()) {
      Component* component = c.get();
      // Our own colliders and bodies have nothing to hear.
      if ((component == rec.collider && rec.quietHooks) || (rec.body && component == rec.body->rb)) continue;
      if (component->HasHook(hook)) receivers_.push_back(component);
    }
  };
  list.begin = static_cast<uint32_t>(receivers_.size());
  add(*rec.gameObject);
  list.bodyBegin = static_cast<uint32_t>(receivers_.size());
  if (rec.body && rec.body->gameObject != rec.gameObject) add(*rec.body->gameObject);
  list.end = static_cast<uint32_t>(receivers_.size());
  list.version = structureVersion;
  list.body = rec.body;
  return list;
}

void ContactTracker::SendSide(const Pair& pair, Phase phase, const Pair* contactData, bool lowSide) {
  ColliderRec* self = lowSide ? Valid(pair.slotLo, pair.genLo) : Valid(pair.slotHi, pair.genHi);
  ColliderRec* other = lowSide ? Valid(pair.slotHi, pair.genHi) : Valid(pair.slotLo, pair.genLo);
  if (!self || !other) return;
  const uint64_t version = StructureVersion();
  const ColliderRec::Receivers& list = ReceiversOf(*self, pair.trigger, version);
  if (list.begin == list.end) return;
  const size_t count = list.end - list.begin;
  const size_t bodyBegin = list.bodyBegin - list.begin;
  BodyRec* body = bodyBegin < count ? self->body : nullptr;
  const uint32_t bodyGeneration = body ? body->generation : 0;
  // The receivers as they are now (a callback may change the cached list); ones added by a callback wait
  // for the next step.
  constexpr size_t kInline = 8;
  Component* inlineList[kInline];
  std::vector<Component*> spill;
  Component** receivers = inlineList;
  if (count > kInline) {
    spill.resize(count);
    receivers = spill.data();
  }
  for (size_t i = 0; i < count; ++i) receivers[i] = receivers_[list.begin + i];
  bool called = false, filled = false;  // the contact record is built for the first receiver really called
  for (size_t i = 0; i < count; ++i) {
    Component* component = receivers[i];
    const bool onBody = i >= bodyBegin;
    if (called) {
      // The last call may have changed anything. The target object is alive while its collider (or body)
      // is: destroying or deactivating it takes them out of the world first.
      self = lowSide ? Valid(pair.slotLo, pair.genLo) : Valid(pair.slotHi, pair.genHi);
      other = lowSide ? Valid(pair.slotHi, pair.genHi) : Valid(pair.slotLo, pair.genLo);
      if (!self || !other) return;
      if (onBody && (self->body != body || !body->live || body->generation != bodyGeneration)) return;
      if (StructureVersion() != version) {
        // Components came or went: only call those still on their object.
        const auto& now = (onBody ? body->gameObject : self->gameObject)->Components();
        if (std::none_of(now.begin(), now.end(), [component](auto& p) { return p.get() == component; }))
          continue;
      }
    }
    // OnEnable ran and OnDisable has not: the component's own flag, so no read of its object.
    if (!component->IsEnabledState()) continue;
    called = true;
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
      if (!filled) {
        FillContacts(contactData, *self, *other, lowSide);
        filled = true;
      }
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

void ContactTracker::FillContacts(const Pair* data, ColliderRec& self, ColliderRec& other, bool lowSide) {
  collision_.contacts.clear();
  collision_.impulse = Vector3::Zero();
  collision_.relativeVelocity = Vector3::Zero();
  if (!data) return;  // exit: no contact data
  for (uint32_t k = data->entryBegin; k < data->entryEnd; ++k) {
    const Entry& entry = entries_[order_[k].entry];
    auto first = points_.begin() + entry.first;
    if (lowSide) {
      collision_.impulse += entry.impulse;
      collision_.contacts.insert(collision_.contacts.end(), first, first + entry.count);
    } else {
      collision_.impulse -= entry.impulse;
      for (auto p = first; p != first + entry.count; ++p)
        collision_.contacts.push_back({p->point, -p->normal, p->separation, self.collider, other.collider});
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

}  // namespace platform::detail
