#pragma once
// The UI's frame work: draw order, pointer raycasts and button clicks (FramePhase::UiEvents).
//
// Draw order: world-space canvases, then screen canvases; root canvases (and nested canvases that override
// sorting) by sortingOrder, ties in hierarchy
// order; inside a canvas, depth first in hierarchy order, so later siblings draw on top. Raycasts walk the
// same list from the top. Only active, enabled graphics under an enabled chain of canvases take part.
//
// Pointers: every touch (by finger id) and, unless the mouse already acts as touch 0, the left mouse button.
// A press remembers the button it went down on; a release over the same button clicks it. A cancelled touch
// clicks nothing.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/ui/raycast_result.h"
#include "platform/ui/sdf_shape.h"

namespace platform {

class Button;
class Canvas;
class Engine;
class GameObject;
class Graphic;
class LayoutGroup;
class Sprite;
struct UiLayer;

struct UiDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas whose sorting order applies
  int sortingOrder = 0;
};

class UiSystem final : public EngineService {
 public:
  // The pointer id of the mouse (touches use their finger id).
  static constexpr int kMousePointerId = -1;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  void OnPhase(FramePhase phase) override;

  // Everything drawn this frame, bottom first.
  std::vector<UiDrawItem> DrawList() const;
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  bool IsPointerOver(Vector2 screenPoint) const;
  // The graphic a pointer at the point hits (the topmost result), or null.
  Graphic* RaycastTop(Vector2 screenPoint) const;
  // The button a pointer at the point would press, or null.
  Button* ButtonAt(Vector2 screenPoint) const;

  // The shared generated sprite of a shape (128 x 128 texels; null for None).
  Sprite* BuiltinSprite(SdfShapeType shape);
  // Runs every enabled layout group, parents before children (also done before input and drawing).
  void ApplyLayout();

  // Feeds one pointer change (the frame does this from the input state).
  void PointerDown(int pointerId, Vector2 screenPoint);
  void PointerUp(int pointerId, Vector2 screenPoint);
  void PointerCancel(int pointerId);

 private:
  // The canvas trees as they stand since the last structure change (activation and components count as
  // structure): every active object under a root canvas, depth first, with its graphics and the canvas on
  // it, so that a draw list or a pointer test reads no components and casts nothing. Enabled flags and
  // sorting fields are still read on each use.
  struct UiNode {
    uint32_t end = 0;  // one past the last node of this object's subtree
    Canvas* canvas = nullptr;
    uint32_t graphicsBegin = 0, graphicsEnd = 0;
  };
  struct UiTree {
    Canvas* canvas;
    uint32_t node;
  };
  void RefreshTrees() const;
  uint32_t AddNode(const GameObject& go) const;
  void WalkNode(uint32_t node, size_t layer, std::vector<UiLayer>& layers) const;
  mutable std::vector<UiTree> trees_;
  mutable std::vector<UiNode> nodes_;
  mutable std::vector<Graphic*> nodeGraphics_;
  mutable uint64_t treesVersion_ = ~uint64_t{0};
  struct Press {
    int pointerId;
    Ref<Button> button;
  };
  void ProcessInput();

  Engine& engine_;
  std::vector<Press> presses_;
  std::array<std::unique_ptr<Sprite>, 9> builtins_;
  std::vector<Ref<LayoutGroup>> layouts_;  // parents first
  uint64_t layoutsVersion_ = ~uint64_t{0};
};

}  // namespace platform
