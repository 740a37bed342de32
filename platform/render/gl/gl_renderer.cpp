#include "platform/render/gl/gl_renderer.h"

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/profiling_overlay.h"
#include "platform/render/render_state.h"

namespace platform {

GlRenderer::GlRenderer(GlRendererSettings settings) : settings_(std::move(settings)) {}

bool GlRenderer::Init() {
  if (!scene_.Init(settings_.shadowMapSize) || !quads_.Init()) {
    Log::Error("Renderer: the scene shaders could not be built");
    return false;
  }
  postOk_ = post_.Init();
  // Missing fonts only lose the text.
  text_.Init(settings_.fontPath, settings_.boldFontPath);
  return true;
}

void GlRenderer::Render(Engine& engine, int width, int height, float k) {
  if (width <= 0 || height <= 0) return;
  RenderState& state = engine.Service<RenderState>();
  FrameStats& stats = state.frameStats;
  stats.drawCalls = 0;
  stats.triangles = 0;

  items_.Gather(engine);
  const Camera* camera = Camera::Main();
  // Without slow motion's fringe the composite would copy the picture unchanged: draw straight to the screen.
  const bool offscreen = postOk_ && items_.fringe > 0 && post_.Begin(width, height);
  scene_.Draw(camera, items_, width, height, stats);
  if (offscreen) {
    post_.Finish(items_.fringe);
    ++stats.drawCalls;
  }

  quads_.Begin(width, height);
  ui_.Draw(engine, quads_, text_, k);
  if (state.profilingOverlay) DrawOverlay(height, k);
  quads_.End();
  stats.drawCalls += quads_.DrawCalls();
  ++stats.framesDrawn;

  scene_.EndFrame();
  text_.EndFrame();
  ui_.EndFrame();
  // One line for the first error only: a broken driver state would otherwise flood the log every frame.
  if (GLenum error = glGetError(); error != GL_NO_ERROR && !reportedGlError_) {
    reportedGlError_ = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", error);
    Log::Error(std::string("Renderer: OpenGL error ") + code + " during a frame");
  }
}

void GlRenderer::DrawOverlay(int height, float k) {
  const FrameStats& s = ProfilingOverlay::Stats();
  char line[160];
  std::snprintf(line, sizeof line, "%.2f ms  %.0f fps\n%.1f MB\n%d draws  %d tris", s.frameMilliseconds,
                s.framesPerSecond, s.residentMegabytes, s.drawCalls, s.triangles);
  TextStyle style;
  style.pixelSize = static_cast<int>(14.0f * k + 0.5f);
  const GlTextCache::Texture* t = text_.Get(line, style);
  if (!t) return;
  // Top left, on a dark plate so it reads over any scene.
  const float pad = std::round(6.0f * k);
  const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  const float x = pad, y = static_cast<float>(height) - pad - h;
  quads_.Quad(Rect(x - pad * 0.5f, y - pad * 0.5f, w + pad, h + pad), Color(0, 0, 0, 0.6f));
  const Vector2 c[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
  const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  quads_.Quad(c, uv, Color(0.6f, 1.0f, 0.6f, 1.0f), t->id);
}

}  // namespace platform
