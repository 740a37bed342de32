#pragma once
// One instance for the whole run: the first one survives scene loads; any later one removes its whole
// object. A destroyed instance counts as absent, so the next one takes its place.
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace game::flow {

template <class T>
class GameSingleton : public platform::Component {
 public:
  inline static platform::Ref<T> Instance;

  // Derived classes call this first and do nothing more when IsDuplicate() is true afterwards.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (Instance && Instance.Get() != self) {
      _isDuplicate = true;
      platform::Engine::Get().Destroy(&gameObject());
      return;
    }
    Instance.Reset(self);
    platform::DontDestroyOnLoad(&gameObject());
  }

 protected:
  bool IsDuplicate() const { return _isDuplicate; }

 private:
  bool _isDuplicate = false;
};

}  // namespace game::flow
