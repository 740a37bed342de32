// Feeds arbitrary bytes to the content reader: it must report errors, never crash or leave objects behind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_reader.h"

namespace {
// Reads one input as content inside a new engine, then runs the engine briefly. FuzzProbe is
// registered first so that an input can name a component with numbers, text, a curve, object
// references, a list and an event. The engine is built before the read because its object count is
// what shows whether a failed read left something behind.
struct FuzzProbe : platform::Component {
  float speed = 0;
  int count = 0;
  std::string label;
  platform::Vector3 offset;
  platform::Color tint;
  platform::AnimationCurve curve;
  platform::Ref<platform::Transform> target;
  std::vector<platform::Ref<platform::GameObject>> others;
  platform::EventList<> onFire;
  static void Reflect(platform::TypeBuilder<FuzzProbe>& t) {
    t.Field("speed", &FuzzProbe::speed)
        .Field("count", &FuzzProbe::count)
        .Field("label", &FuzzProbe::label)
        .Field("offset", &FuzzProbe::offset)
        .Field("tint", &FuzzProbe::tint)
        .Field("curve", &FuzzProbe::curve)
        .Field("target", &FuzzProbe::target)
        .Field("others", &FuzzProbe::others)
        .Field("onFire", &FuzzProbe::onFire)
        .Operation("Fire", &FuzzProbe::Fire);
  }
  void Fire() {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TypeRegistry::Global().Add<FuzzProbe>("FuzzProbe");
  platform::Log::Clear();
  platform::Engine engine;
  auto r = platform::ContentReader::ReadText(std::string_view(reinterpret_cast<const char*>(data), size),
                                             "fuzz.json");
  // The trap turns a broken rule into a crash, which the fuzzer reports along with the input that
  // caused it.
  if (!r.ok && engine.ObjectCount() != 0) __builtin_trap();
  // Accepted content also has to survive running.
  for (int i = 0; i < 2; ++i) engine.Tick(1.0f / 60.0f);
  return 0;
}
