#pragma once
// Draws the developers' panels (DebugPanels) with Dear ImGui over the finished frame. While a panel is
// under the pointer or has the keyboard, SDL's input goes to it and not to the game.
#include <SDL.h>

namespace platform {

class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;
  ~ImGuiLayer();

  bool Init(SDL_Window* window, void* glContext);
  // True when the event belongs to the overlay and the game must not see it.
  bool Consumes(const SDL_Event& event);
  // Draws every panel into the bound framebuffer; nothing at all while no panel exists.
  void Draw();

 private:
  bool ready_ = false;
  bool drewLastFrame_ = false;
};

}  // namespace platform
