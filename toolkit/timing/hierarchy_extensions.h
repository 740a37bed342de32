#pragma once
// Walking and clearing the direct children of a transform.
#include <functional>

#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace platform {
class GameObject;
}

namespace toolkit::timing {

// Direct children in sibling order, read lazily: the child count is read again before every step, so
// children added or removed while walking change what is yielded.
class ChildRange {
 public:
  class Iterator {
   public:
    Iterator(const platform::Ref<platform::Transform>* parent, int index) : parent_(parent), index_(index) {}
    platform::Transform* operator*() const { return parent_->Get()->GetChild(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    // Only end comparisons make sense: the walk stops when the index reaches the current child count.
    bool operator!=(const Iterator&) const {
      const platform::Transform* p = parent_->Get();
      return p && index_ < p->ChildCount();
    }

   private:
    const platform::Ref<platform::Transform>* parent_;
    int index_;
  };

  explicit ChildRange(platform::Transform* parent) : parent_(parent) {}
  Iterator begin() const { return Iterator(&parent_, 0); }
  Iterator end() const { return Iterator(&parent_, 0); }

 private:
  platform::Ref<platform::Transform> parent_;
};

class HierarchyExtensions {
 public:
  static ChildRange GetChildren(platform::Transform& parent) { return ChildRange(&parent); }

  // Collects every direct child first, then hands each to `clearDelegate` in sibling order.
  static void DestroyChildren(platform::Transform& transform,
                              const std::function<void(platform::GameObject&)>& clearDelegate);
  // Deferred destruction: the children stay in place until the end of the frame.
  static void DestroyChildren(platform::Transform& transform);
};

}  // namespace toolkit::timing
