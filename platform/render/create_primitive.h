#pragma once
// A new scene object showing a built-in shape: a MeshFilter with the shared primitive mesh, a MeshRenderer
// with the default material and the matching collider (cube: box; sphere: sphere; capsule and cylinder:
// capsule; plane: a mesh collider of its quad grid).
#include <string>

#include "platform/render/mesh.h"

namespace platform {

class GameObject;

GameObject* CreatePrimitive(PrimitiveType type, std::string name = "");

}  // namespace platform
