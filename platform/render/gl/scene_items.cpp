/*
 * Walks the live object tree depth first and sorts the enabled components into the lists one frame
 * is drawn from. An explicit stack replaces recursion, and the result holds plain pointers into
 * the scene, so it must not outlive the components it points to.
 */
#include "platform/render/gl/scene_items.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/renderer.h"
#include "platform/render/trail_renderer.h"

namespace platform {

void SceneItems::Gather(const Engine& engine) {
  Clear();
  std::vector<const Transform*> stack;
  // Pushed in reverse so that the first root is popped first; children are treated alike below.
  for (auto it = engine.Roots().rbegin(); it != engine.Roots().rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    const GameObject& go = t->gameObject();
    // Skipping here also leaves out the whole subtree, as its children are never pushed.
    if (!go.ActiveInHierarchy()) continue;
    for (auto& c : go.Components()) {
      if (!c->Enabled()) continue;
      const Component* comp = c.get();
      if (auto* trail = dynamic_cast<const TrailRenderer*>(comp)) {
        trails.push_back(trail);
      } else if (auto* line = dynamic_cast<const LineRenderer*>(comp)) {
        // LineRenderer is also a Renderer, so it has to be tested before the mesh case.
        if (line->Positions().size() >= 2) lines.push_back(line);
      } else if (auto* r = dynamic_cast<const Renderer*>(comp)) {
        if (r->DrawnMesh()) meshes.push_back(r);
      } else if (auto* ps = dynamic_cast<const ParticleSystem*>(comp)) {
        particles.push_back(ps);
      } else if (auto* l = dynamic_cast<const Light*>(comp)) {
        if (!light) light = l;
      } else if (auto* v = dynamic_cast<const PostProcessVolume*>(comp)) {
        if (v->isGlobal) fringe = std::max(fringe, v->EffectiveFringe());
      }
    }
    const auto& ch = t->Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace platform
