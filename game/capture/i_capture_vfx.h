#pragma once
// The capture glow on an object, as the breaking beam reaches it: the beam hands it the mesh of the stage it
// shows so that the glow outlines that stage. The capture effect component implements it.
#include <memory>

namespace platform {
class Mesh;
}

namespace game::capture {

class ICaptureVfx {
 public:
  virtual ~ICaptureVfx() = default;
  virtual void SetMesh(std::shared_ptr<platform::Mesh> mesh) = 0;
};

}  // namespace game::capture
