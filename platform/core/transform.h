#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// World values are cached and recomputed lazily after a local change anywhere above.
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

class GameObject;
class Transform;

enum class Space { World, Self };

// Transforms whose world pose may have changed since the log was last cleared, each listed once: a subsystem
// that mirrors poses (physics) looks at these instead of every transform it mirrors.
class TransformChangeLog {
 public:
  TransformChangeLog() = default;
  TransformChangeLog(const TransformChangeLog&) = delete;
  TransformChangeLog& operator=(const TransformChangeLog&) = delete;
  // Null where a listed transform stopped being watched.
  const std::vector<Transform*>& Changed() const { return changed_; }
  void Clear();
  // Takes one transform off the list, for a watcher that has just read it.
  void Unlist(Transform& t);

 private:
  friend class Transform;
  std::vector<Transform*> changed_;
};

class Transform final : public Object {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  ~Transform() override;

  GameObject& gameObject() const { return *gameObject_; }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(index); }
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // Finds a descendant by a "a/b/c" path of child names.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  // Local values.
  Vector3 LocalPosition() const { return localPosition_; }
  Quaternion LocalRotation() const { return localRotation_; }
  Vector3 LocalScale() const { return localScale_; }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // World values.
  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 LossyScale() const;
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const { return Rotation() * Vector3::Scale(local, LossyScale()); }
  Matrix4x4 LocalToWorldMatrix() const { return Matrix4x4::TRS(Position(), Rotation(), LossyScale()); }
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float deg);
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());

  // Bumped whenever the world pose may have changed (own or an ancestor's change); subsystems such as
  // physics compare it with the value they saw last to notice code that moved the transform. Reading it
  // brings the world pose up to date, so the next change above is seen too.
  uint32_t Version() const {
    UpdateWorld();
    return version_;
  }
  // While a log is set, each version bump lists this transform in it (once until the log is cleared). `slot`
  // is the watcher's own index for the transform; null stops watching.
  void SetChangeLog(TransformChangeLog* log, int32_t slot);
  int32_t ChangeLogSlot() const { return logSlot_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class TransformChangeLog;
  void MarkDirty();
  void UpdateWorld() const;
  void AttachTo(Transform* parent, int index);
  void DetachFromParent();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::One();
  mutable bool dirty_ = false;
  uint32_t version_ = 1;
  TransformChangeLog* changeLog_ = nullptr;
  int32_t logSlot_ = -1;
  int32_t logIndex_ = -1;  // place in changeLog_, -1 while not listed
};

}  // namespace platform
