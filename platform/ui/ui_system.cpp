/*
 * Lays out the UI, builds its back-to-front draw list, and turns pointer input into button clicks.
 * The canvas hierarchy is flattened into arrays that are rebuilt only when the engine's structure
 * version changes, while enabled flags and sorting orders are read afresh for each list. Hit tests
 * walk that same list backwards, so what is drawn on top is hit first. A click needs a press and a
 * release of one pointer on the same button, with the press remembered in between.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace platform {

// Graphics that sort together under one canvas; a nested canvas with overrideSorting starts a
// layer of its own.
struct UiLayer {
  Canvas* canvas;
  std::vector<Graphic*> graphics;
};

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine.Subscribe(this, FramePhase::UiEvents);
  engine.Subscribe(this, FramePhase::Render);
}

UiSystem::~UiSystem() = default;

void UiSystem::OnPhase(FramePhase phase) {
  // Runs in both phases: before input so that hit tests see current rectangles, and again before
  // rendering to take in what click handlers changed.
  ApplyLayout();
  if (phase == FramePhase::UiEvents) ProcessInput();
}

Sprite* UiSystem::BuiltinSprite(SdfShapeType shape) {
  const auto index = static_cast<size_t>(shape);
  if (shape == SdfShapeType::None || index >= builtins_.size()) return nullptr;
  auto& slot = builtins_[index];
  if (!slot) {
    // The 40 pixel border must contain the rounded corner. With radius 0.5 the corner is 31.5
    // texels plus a one texel margin, 32.5 in all, so nine-slicing does not stretch the curve.
    const Vector4 border = shape == SdfShapeType::RoundedRect ? Vector4(40, 40, 40, 40) : Vector4();
    SdfShapeParams params;
    params.cornerRadius = 0.5f;
    slot = Sprite::CreateShape(shape, Vector2(128, 128), border, params);
    const std::string path = std::string(Sprite::kBuiltinPrefix) + (*EnumNames<SdfShapeType>::Get())[index];
    slot->SetName(path);
    // SpriteRef takes its name from this path, and Sprite::Builtin() can resolve it again.
    slot->SetPath(path);
  }
  return slot.get();
}

void UiSystem::ApplyLayout() {
  // Like the canvases, the scene-wide search is redone only after the hierarchy changed.
  if (layoutsVersion_ != engine_.StructureVersion()) {
    std::vector<std::pair<int, LayoutGroup*>> groups;
    for (LayoutGroup* g : engine_.FindObjectsOfType<LayoutGroup>(true)) {
      int depth = 0;
      for (const Transform* t = g->transform().Parent(); t; t = t->Parent()) ++depth;
      groups.emplace_back(depth, g);
    }
    // Outer groups come first, because applying a parent may resize the rectangle that a nested
    // group then divides. Groups at equal depth keep the order they were found in.
    std::stable_sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first < b.first; });
    layouts_.clear();
    for (auto& [depth, g] : groups) layouts_.emplace_back(g);
    layoutsVersion_ = engine_.StructureVersion();
  }
  // Whether a group still exists and is active is tested on each pass, as the list may be older
  // than that state.
  for (const Ref<LayoutGroup>& ref : layouts_)
    if (LayoutGroup* g = ref.Get(); g && g->IsActiveAndEnabled()) g->Apply();
}

void UiSystem::RefreshTrees() const {
  if (treesVersion_ == engine_.StructureVersion()) return;
  trees_.clear();
  nodes_.clear();
  nodeGraphics_.clear();
  for (Canvas* canvas : engine_.FindObjectsOfType<Canvas>())
    if (canvas->IsRootCanvas() && canvas->gameObject().ActiveInHierarchy())
      trees_.push_back({canvas, AddNode(canvas->gameObject())});
  treesVersion_ = engine_.StructureVersion();
}

// Stores the subtree in preorder: a node, then its descendants, with `end` one past the last of
// them. For a root with children A and C, where A has child B, the indices are 0, A 1, B 2, C 3
// and the ends 4, 3, 3, 4. Nodes are reached by index throughout, since the recursion grows nodes_
// and would invalidate a reference.
uint32_t UiSystem::AddNode(const GameObject& go) const {
  const auto index = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_[index].canvas = go.GetComponent<Canvas>();
  nodes_[index].graphicsBegin = static_cast<uint32_t>(nodeGraphics_.size());
  for (const auto& c : go.Components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) nodeGraphics_.push_back(g);
  nodes_[index].graphicsEnd = static_cast<uint32_t>(nodeGraphics_.size());
  for (const Transform* child : go.transform().Children())
    if (child->gameObject().ActiveInHierarchy()) AddNode(child->gameObject());
  nodes_[index].end = static_cast<uint32_t>(nodes_.size());
  return index;
}

// Adds a node's own graphics before its children's, so children draw over their parent. The layer
// is passed as an index because a nested canvas may grow `layers` and move its elements.
void UiSystem::WalkNode(uint32_t node, size_t layer, std::vector<UiLayer>& layers) const {
  const UiNode& n = nodes_[node];
  for (uint32_t g = n.graphicsBegin; g < n.graphicsEnd; ++g)
    if (nodeGraphics_[g]->Enabled()) layers[layer].graphics.push_back(nodeGraphics_[g]);
  // Jumping to `end` steps over a child's whole subtree to its next sibling; in the example at
  // AddNode() the root visits 1, then 3, then stops at 4.
  for (uint32_t child = node + 1; child < n.end; child = nodes_[child].end) {
    size_t target = layer;
    if (Canvas* nested = nodes_[child].canvas) {
      if (!nested->Enabled()) continue;  // a disabled canvas hides its subtree
      // Without overrideSorting a nested canvas stays in its parent's layer. With it, the canvas
      // object's own graphics move to the new layer too.
      if (nested->overrideSorting) {
        layers.push_back({nested, {}});
        target = layers.size() - 1;
      }
    }
    WalkNode(child, target, layers);
  }
}

// The sort is stable, so layers with equal sortingOrder keep the order of the walk, and a nested
// layer then draws over the entire layer it came from.
std::vector<UiDrawItem> UiSystem::DrawList() const {
  RefreshTrees();
  std::vector<UiLayer> layers;
  for (const UiTree& tree : trees_) {
    if (!tree.canvas->Enabled()) continue;
    layers.push_back({tree.canvas, {}});
    WalkNode(tree.node, layers.size() - 1, layers);
  }
  // World-space canvases lie under every screen canvas.
  std::stable_sort(layers.begin(), layers.end(), [](const UiLayer& a, const UiLayer& b) {
    const bool wa = a.canvas->IsWorldSpace(), wb = b.canvas->IsWorldSpace();
    if (wa != wb) return wa;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  std::vector<UiDrawItem> out;
  for (const UiLayer& l : layers)
    for (Graphic* g : l.graphics) out.push_back({g, l.canvas, l.canvas->sortingOrder});
  return out;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screenPoint) const {
  const RectTransform::FrameMemoScope memo;
  const std::vector<UiDrawItem> items = DrawList();
  std::vector<RaycastResult> out;
  // Going from the end gives the topmost hit first; drawIndex still counts from the back of the
  // draw list.
  for (size_t i = items.size(); i-- > 0;) {
    const UiDrawItem& item = items[i];
    if (!item.graphic->IsRaycastHit(screenPoint)) continue;
    RaycastResult r;
    r.graphic = item.graphic;
    r.gameObject = &item.graphic->gameObject();
    r.canvas = item.canvas;
    r.sortingOrder = item.sortingOrder;
    r.drawIndex = static_cast<int>(i);
    r.screenPosition = screenPoint;
    out.push_back(r);
  }
  return out;
}

Graphic* UiSystem::RaycastTop(Vector2 screenPoint) const {
  const RectTransform::FrameMemoScope memo;
  const std::vector<UiDrawItem> items = DrawList();
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].graphic->IsRaycastHit(screenPoint)) return items[i].graphic;
  return nullptr;
}

bool UiSystem::IsPointerOver(Vector2 screenPoint) const {
  return RaycastTop(screenPoint) != nullptr;
}

// Climbs from the topmost graphic to the nearest active button, so a label inside a button counts
// as the button. A graphic with no button above it blocks whatever lies beneath.
Button* UiSystem::ButtonAt(Vector2 screenPoint) const {
  Graphic* hit = RaycastTop(screenPoint);
  if (!hit) return nullptr;
  for (const Transform* t = &hit->transform(); t; t = t->Parent())
    for (const auto& c : t->gameObject().Components())
      if (auto* b = dynamic_cast<Button*>(c.get()); b && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

void UiSystem::PointerDown(int pointerId, Vector2 screenPoint) {
  // Drops any unfinished press of this pointer, so that each id has at most one entry.
  PointerCancel(pointerId);
  Button* b = ButtonAt(screenPoint);
  presses_.push_back({pointerId, b && b->IsInteractable() ? b : nullptr});
}

void UiSystem::PointerUp(int pointerId, Vector2 screenPoint) {
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& p) { return p.pointerId == pointerId; });
  if (it == presses_.end()) return;
  Button* pressed = it->button.Get();
  // The entry is removed before Click(), because a handler may start or cancel presses and change
  // the vector.
  presses_.erase(it);
  if (pressed && ButtonAt(screenPoint) == pressed) pressed->Click();
}

void UiSystem::PointerCancel(int pointerId) {
  std::erase_if(presses_, [&](const Press& p) { return p.pointerId == pointerId; });
}

void UiSystem::ProcessInput() {
  InputSystem& input = engine_.Service<InputSystem>();
  // A click handler may change anything, input included; walk a copy.
  const std::vector<Touch> touches = input.Touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        PointerCancel(t.fingerId);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }
  if (!input.MouseAsTouch()) {
    const Vector2 mouse = input.MousePosition();
    // Down comes before up, so a press and release seen in the same frame still make a click.
    if (input.MouseButtonDown(0)) PointerDown(kMousePointerId, mouse);
    if (input.MouseButtonUp(0)) PointerUp(kMousePointerId, mouse);
  }
}

}  // namespace platform
