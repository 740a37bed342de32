// Costs the UI adds to frames and loads: laying out groups every frame (done before input and drawing) and
// generating a distance-field sprite (done once per shape and size, when first drawn).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sdf_shape.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace platform;

// A HUD-sized tree: `groups` rows of 10 icons in a column; one ApplyLayout per iteration.
void BM_LayoutGroups(benchmark::State& state) {
  Engine engine;
  Screen::SetSize(1080, 1920);
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  auto* column = GameObject::Create("Column", &canvasGo->transform());
  column->AddComponent<RectTransform>()->sizeDelta = {1000, 1800};
  column->AddComponent<VerticalLayoutGroup>()->childControlWidth = true;
  for (int g = 0; g < state.range(0); ++g) {
    GameObject* row = GameObject::Create("Row", &column->transform());
    row->AddComponent<RectTransform>()->sizeDelta = {0, 60};
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 4;
    for (int i = 0; i < 10; ++i)
      GameObject::Create("Icon", &row->transform())->AddComponent<RectTransform>()->sizeDelta = {40, 40};
  }
  UiSystem& ui = engine.Service<UiSystem>();
  ui.ApplyLayout();
  for (auto _ : state) ui.ApplyLayout();
  state.counters["groups"] = static_cast<double>(state.range(0) + 1);
}
BENCHMARK(BM_LayoutGroups)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_SdfField(benchmark::State& state) {
  const auto shape = static_cast<SdfShapeType>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(SdfField(shape, 128, 128, 8).data());
}
BENCHMARK(BM_SdfField)
    ->Arg(static_cast<int>(SdfShapeType::Circle))
    ->Arg(static_cast<int>(SdfShapeType::Star))
    ->Arg(static_cast<int>(SdfShapeType::Key))
    ->Unit(benchmark::kMillisecond);

}  // namespace
