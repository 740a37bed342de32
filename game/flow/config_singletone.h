#pragma once
// A configuration data asset made on first use: reading Instance() with none set creates a fresh, unsaved
// SelfT and keeps whatever its StaticGet() answers. (The spelling of the name is the established one.)
#include <memory>

#include "platform/core/asset.h"
#include "platform/core/object.h"

namespace game::flow {

template <class SelfT>
class ConfigSingletone : public platform::Asset {
 public:
  static SelfT* Instance() {
    if (!_instance) {
      // The fresh asset is kept for the run: StaticGet() may well answer the asset itself.
      Factory() = std::make_unique<SelfT>();
      ConfigSingletone& fresh = *Factory();
      _instance.Reset(fresh.StaticGet());
    }
    return _instance.Get();
  }
  static void SetInstance(SelfT* value) { _instance.Reset(value); }

 protected:
  // The configuration object to use.
  virtual SelfT* StaticGet() = 0;

 private:
  static std::unique_ptr<SelfT>& Factory() {
    static std::unique_ptr<SelfT> factory;
    return factory;
  }
  inline static platform::Ref<SelfT> _instance;
};

}  // namespace game::flow
