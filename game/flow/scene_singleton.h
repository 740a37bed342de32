#pragma once
// One instance per loaded scene: the last one created is `Instance`. Nothing keeps it across a scene load;
// the next scene's instance replaces it, and a destroyed one reads as none.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace game::flow {

template <class T>
class SceneSingleton : public platform::Component {
 public:
  inline static platform::Ref<T> Instance;

  void Awake() override { Instance.Reset(static_cast<T*>(this)); }
};

}  // namespace game::flow
