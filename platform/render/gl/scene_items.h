#pragma once
// What one frame draws, gathered from the live scene in hierarchy order.
#include <vector>

namespace platform {

class Engine;
class Light;
class LineRenderer;
class ParticleSystem;
class Renderer;
class TrailRenderer;

struct SceneItems {
  std::vector<const Renderer*> meshes;  // enabled renderers with a mesh
  std::vector<const ParticleSystem*> particles;
  std::vector<const TrailRenderer*> trails;
  std::vector<const LineRenderer*> lines;
  const Light* light = nullptr;  // the first enabled light
  float fringe = 0;              // post-processing colour fringe 0..1

  void Clear() {
    meshes.clear();
    particles.clear();
    trails.clear();
    lines.clear();
    light = nullptr;
    fringe = 0;
  }
  void Gather(const Engine& engine);
};

}  // namespace platform
