/*
 * Lets a test describe level objects as JSON text and then watch what the keycard door reports.
 * Strings from At are joined by the caller and handed to WithObjects, which registers the types
 * before the scene that names them is loaded. AddKeyCardWindow sets up the template for the
 * recording window; tests then read that window's public fields.
 */
#pragma once
// Shared pieces of the interactables tests: a keycard window that records what the door tells it (its icon
// anchor stands in the world until the window is destroyed), placement helpers and the player scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/interactables/i_key_card_counter.h"
#include "game/interactables/interactables_types.h"
#include "game/interactables/key_card_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "tests/game/player/player_test_scene.h"
#include "tests/toolkit/windows/window_test_support.h"
#include "toolkit/windows/window_controller.h"

namespace game::interactables::testing {

class FakeKeyCardWindow : public toolkit::windows::WindowController, public IKeyCardWindow {
 public:
  static inline const platform::Vector3 kIconAt{0, 30, 0};

  // The recorded fields are plain C++ members that level data cannot set, so only the base is
  // reflected.
  static void Reflect(platform::TypeBuilder<FakeKeyCardWindow>& t) { t.Base<WindowController>(); }

  // The anchor is an object of its own in the world and would outlive the window. Destroying it
  // here takes the target away from cards in flight; it is null if Init never ran.
  void OnDestroy() override {
    if (platform::GameObject* a = anchor.Get()) platform::Destroy(a);
  }
  // Null before Init has made the anchor, so a caller can meet a window that has no target yet.
  platform::Transform* KeyCardIconWorldPos() override { return anchor ? &anchor->transform() : nullptr; }
  void UpdateIcons(int collected) override { icons.push_back(collected); }
  void Init() override {
    platform::GameObject* a = platform::GameObject::Create("KeyCardIcon");
    a->transform().SetPosition(kIconAt);
    anchor.Reset(a);
  }
  void AddKeyCards(int count) override { added.push_back(count); }
  void InitArrows(const std::vector<platform::Ref<KeyCardController>>& cards, platform::EventList<bool>& used,
                  platform::Transform*) override {
    arrows = static_cast<int>(cards.size());
    // The door's event list can outlive this window, so the listener keeps a Ref and checks it on
    // each call. The parameter used hides the member of the same name, hence w->used.
    platform::Ref<FakeKeyCardWindow> self(this);
    used.AddListener([self](bool all) {
      if (FakeKeyCardWindow* w = self.Get()) w->used.push_back(all);
    });
  }

  platform::Ref<platform::GameObject> anchor;
  std::vector<int> icons;
  std::vector<int> added;
  std::vector<bool> used;
  // -1 means InitArrows was never called, which differs from a call with no cards.
  int arrows = -1;
};

inline void RegisterTestTypes() {
  RegisterTypes();
  platform::TypeRegistry::Global().Add<FakeKeyCardWindow>("FakeKeyCardWindow");
}

inline void AddKeyCardWindow(float animationTime = 0.2f) {
  toolkit::windows::testing::AddWindowTemplate(IKeyCardWindow::kWindowName,
                                               {.type = "FakeKeyCardWindow", .animationTime = animationTime});
}

// std::to_string writes six decimals, so {0, 0, 6} becomes [0.000000,0.000000,6.000000].
inline std::string Vec(platform::Vector3 p) {
  return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
}

// A template copy as a JSON object; `more` adds members (starting with a comma).
inline std::string At(const std::string& tpl, const std::string& name, platform::Vector3 p,
                      const std::string& more = "") {
  return R"({"template": ")" + tpl + R"(", "name": ")" + name + R"(", "position": )" + Vec(p) + more + "}";
}

// Takes text that starts with a comma, or an empty string.
inline game::player::testing::SceneOptions WithObjects(const std::string& objects) {
  RegisterTestTypes();
  game::player::testing::SceneOptions o;
  o.extraObjects = objects;
  return o;
}

}  // namespace game::interactables::testing
