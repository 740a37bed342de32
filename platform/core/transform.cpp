/*
 * Keeps local position, rotation and scale as the source of truth and derives world values from
 * them on demand. Setters write local values and call MarkDirty, which flags the subtree; world
 * getters call UpdateWorld, which recomputes from the nearest clean ancestor down. A transform is
 * listed either in its parent's children_ or in one of the engine's root lists, and SetParent
 * keeps these in step with parent_. An attached TransformChangeLog lists a changed transform once
 * until it is cleared.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

namespace {
// Dividing by a zero scale yields 0 on that axis, not infinity or NaN.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

void TransformChangeLog::Clear() {
  for (Transform* t : changed_)
    if (t) t->logIndex_ = -1;
  changed_.clear();
}

// The entry is nulled, not erased, because the other listed transforms store their own index into
// changed_.
void TransformChangeLog::Unlist(Transform& t) {
  if (t.changeLog_ != this || t.logIndex_ < 0) return;
  changed_[static_cast<size_t>(t.logIndex_)] = nullptr;
  t.logIndex_ = -1;
}

// Blanks this transform's entry in the log, which would otherwise be left dangling.
Transform::~Transform() {
  SetChangeLog(nullptr, -1);
}

void Transform::SetChangeLog(TransformChangeLog* log, int32_t slot) {
  if (changeLog_ && logIndex_ >= 0) changeLog_->changed_[static_cast<size_t>(logIndex_)] = nullptr;
  logIndex_ = -1;
  changeLog_ = log;
  logSlot_ = slot;
}

// The version and the log are updated even when the transform is dirty already. The early return
// relies on a dirty transform having only dirty descendants, which holds because UpdateWorld
// cleans the parents first.
void Transform::MarkDirty() {
  ++version_;
  if (changeLog_ && logIndex_ < 0) {
    logIndex_ = static_cast<int32_t>(changeLog_->changed_.size());
    changeLog_->changed_.push_back(this);
  }
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Example: a parent at (10, 0, 0) with scale 2 and no rotation puts a child with local position
  // (1, 0, 0) at (12, 0, 0). Scales multiply per axis, so the skew of a rotated child under a
  // non-uniform scale is not represented.
  if (parent_) {
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    worldPosition_ = parent_->worldPosition_ +
                     parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

Vector3 Transform::Position() const {
  UpdateWorld();
  return worldPosition_;
}
Quaternion Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::LossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = Quaternion::Normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = Quaternion::Normalize(q);
  MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
  // Undoes the step in UpdateWorld: under a parent at (10, 0, 0) with scale 2 and no rotation,
  // world (12, 0, 0) gives the offset (2, 0, 0) and the local position (1, 0, 0).
  if (parent_) {
    localPosition_ = SafeDivide(Quaternion::Inverse(parent_->Rotation()) * (p - parent_->Position()),
                                parent_->LossyScale());
  } else {
    localPosition_ = p;
  }
  MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
  localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    Quaternion pr = parent_->Rotation();
    localPosition_ = SafeDivide(Quaternion::Inverse(pr) * (p - parent_->Position()), parent_->LossyScale());
    localRotation_ = Quaternion::Normalize(Quaternion::Inverse(pr) * q);
  } else {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
  }
  MarkDirty();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  UpdateWorld();
  return SafeDivide(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  // Multiplying on the right turns about the transform's own axes, on the left about the world
  // axes.
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
  Quaternion q = Quaternion::AngleAxis(deg, axis);
  // The offset from the point turns along with the rotation: 180 degrees about y around the origin
  // takes (1, 0, 0) to (-1, 0, 0).
  SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - Position();
  // Within 1e-6 units there is no usable direction, so the rotation is kept.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : Engine::Get().Roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>* list;
  if (parent_) {
    list = &parent_->children_;
  } else if (gameObject_->IsTemplate()) {
    return;
  } else {
    list = &Engine::Get().roots_;
  }
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // Clamped after the removal, so the index counts the remaining siblings: moving A to 2 in A B C
  // leaves B C and then gives B C A.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
  Engine::Get().OnStructureChanged();
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Walks down one name per step, taking the first child that matches and not trying later ones of
// the same name. Empty parts are skipped, so a//b equals a/b, and an empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject().Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  parent_ = nullptr;
}

void Transform::AttachTo(Transform* parent, int index) {
  parent_ = parent;
  auto& v = parent->children_;
  // An index outside the list, such as -1, appends.
  if (index < 0 || index > static_cast<int>(v.size())) index = static_cast<int>(v.size());
  v.insert(v.begin() + index, this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  Engine& engine = Engine::Get();
  // World values are read before the links change, while they still follow from the old parent.
  Vector3 wp = Position();
  Quaternion wr = Rotation();
  Vector3 ws = LossyScale();
  bool wasTemplate = gameObject_->IsTemplate();
  if (parent_) {
    DetachFromParent();
  } else if (!wasTemplate) {
    engine.RemoveRoot(this);
  } else {
    std::erase(engine.templateRoots_, this);
  }
  if (parent) {
    AttachTo(parent, -1);
  } else if (!wasTemplate) {
    engine.AddRoot(this);
  } else {
    engine.templateRoots_.push_back(this);
  }
  if (worldPositionStays) {
    Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
    localScale_ = SafeDivide(ws, ps);
    dirty_ = false;  // force a full propagation below
    SetPositionAndRotation(wp, wr);
  } else {
    // Cleared so that MarkDirty does not stop at its early return and reaches the children.
    dirty_ = false;
    MarkDirty();
  }
  engine.OnStructureChanged();
  if (!wasTemplate) gameObject_->RefreshActiveInHierarchy();
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop runs over a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace platform
