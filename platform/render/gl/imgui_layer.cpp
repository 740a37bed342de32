/*
 * Hosts the developers' debug panels in Dear ImGui on top of an SDL window with OpenGL. Init must
 * succeed before the other calls have any effect. Consumes feeds each event to ImGui and tells the
 * caller whether a visible panel wants it, and Draw runs one ImGui frame when there are panels.
 * The two share drewLastFrame_, which lets input be claimed only after a frame that drew panels.
 */
#include "platform/render/gl/imgui_layer.h"

#include <string>
#include <string_view>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "platform/core/log.h"
#include "platform/render/debug_panels.h"

namespace platform {

namespace {
// ImGui wants zero-terminated labels; panels pass views.
class ImGuiDebugUi : public DebugUi {
 public:
  bool Begin(std::string_view title) override { return ImGui::Begin(Z(title)); }
  // ImGui needs this call for every Begin, even one that returned false.
  void End() override { ImGui::End(); }
  void Text(std::string_view text) override {
    // Passing both ends avoids a copy, as the view need not be zero-terminated.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
  }
  bool Button(std::string_view label) override { return ImGui::Button(Z(label)); }
  bool Checkbox(std::string_view label, bool& value) override { return ImGui::Checkbox(Z(label), &value); }
  bool SliderFloat(std::string_view label, float& value, float min, float max) override {
    return ImGui::SliderFloat(Z(label), &value, min, max);
  }
  void SameLine() override { ImGui::SameLine(); }
  void Separator() override { ImGui::Separator(); }

 private:
  // The pointer holds until the next call, which reuses the buffer, so a call to ImGui can take
  // just one label through it.
  const char* Z(std::string_view s) {
    buffer_.assign(s);
    return buffer_.c_str();
  }
  std::string buffer_;
};

bool IsPointer(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}
bool IsKeyboard(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
}
}  // namespace

ImGuiLayer::~ImGuiLayer() {
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImGuiLayer::Init(SDL_Window* window, void* glContext) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 6;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Error("Desktop: the developers' overlay could not start; it stays hidden");
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  return true;
}

bool ImGuiLayer::Consumes(const SDL_Event& event) {
  if (!ready_) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);  // always, so the pointer is known when a panel appears
  // ImGui refreshes its capture flags in NewFrame, which is skipped while no panel is drawn; old
  // flags could otherwise swallow the game's input.
  if (!drewLastFrame_) return false;
  const ImGuiIO& io = ImGui::GetIO();
  return (IsPointer(event) && io.WantCaptureMouse) || (IsKeyboard(event) && io.WantCaptureKeyboard);
}

void ImGuiLayer::Draw() {
  // Cleared first, so the early return leaves input with the game.
  drewLastFrame_ = false;
  if (!ready_ || DebugPanels::Empty()) return;
  // Both backends prepare their frame before ImGui::NewFrame, which reads the display size and
  // input they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGuiDebugUi ui;
  DebugPanels::DrawAll(ui);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  drewLastFrame_ = true;
}

}  // namespace platform
