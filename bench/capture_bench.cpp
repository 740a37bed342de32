// One frame of the capture mechanic with N capturable crates inside the open zone: the physics step's
// trigger stays feed the zone's membership, and the manager works on the first listed crate (a resistance so
// high that it never completes keeps the state steady). The same scene without the capture components gives
// the physics-only baseline; the difference is the capture code's share of the frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/capture/capture_manager.h"
#include "game/capture/capture_object_base.h"
#include "game/capture/capture_zone_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace {

using platform::GameObject;
using platform::Vector3;

constexpr float kFrame = 0.02f;  // one physics step per frame

std::unique_ptr<platform::Engine> Build(int crates, bool capture) {
  platform::Log::SetEcho(false);
  auto engine = std::make_unique<platform::Engine>();
  GameObject* rig = GameObject::Create("Rig");
  rig->SetActive(false);
  GameObject* zoneObject = GameObject::Create("Zone", &rig->transform());
  auto* trigger = zoneObject->AddComponent<platform::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = Vector3(40, 4, 40);
  if (capture) {
    auto* zone = zoneObject->AddComponent<game::capture::CaptureZoneController>();
    zone->captureZone.Reset(zoneObject);
    zone->captureZoneCollider.Reset(trigger);
    auto* manager = rig->AddComponent<game::capture::CaptureManager>();
    manager->captureZone.Reset(zone);
    auto* point = GameObject::Create("Point", &rig->transform())->AddComponent<game::capture::CapturePoint>();
    manager->pointsForUsefulObjects.emplace_back(point);
  }
  rig->SetActive(true);
  for (int i = 0; i < crates; ++i) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition(
        Vector3(static_cast<float>(i % 10) * 2 - 9, 0, static_cast<float>(i / 10) * 2 - 9));
    crate->AddComponent<platform::BoxCollider>();
    crate->AddComponent<platform::Rigidbody>()->isKinematic = true;
    if (capture) crate->AddComponent<game::capture::CaptureObjectBase>()->captureResistance = 1e30f;
  }
  for (int i = 0; i < 3; ++i) engine->Tick(kFrame);
  return engine;
}

void BM_CaptureFrame(benchmark::State& state) {
  auto engine = Build(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) engine->Tick(kFrame);
  state.SetLabel(state.range(1) ? "zone and manager" : "physics only");
}
BENCHMARK(BM_CaptureFrame)->ArgsProduct({{10, 50, 100}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
