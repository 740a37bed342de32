#pragma once
// A data asset: configuration shared by reference from content (materials, controllers, tables). Assets
// live for the whole run; a change made at run time is seen by everything that refers to the asset.
#include "platform/core/object.h"

namespace platform {

class Asset : public Object {
 public:
  // Asset path it was loaded from, e.g. "Materials/Red".
  const std::string& Path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  // Called once after its fields were read.
  virtual void OnLoaded() {}

 private:
  std::string path_;
};

}  // namespace platform
