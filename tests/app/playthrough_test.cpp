// Shipped replays played headless through the real sandbox level, asserting on the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/replay_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/scene/content_root.h"
#include "tests/support/scoped_memory_prefs.h"

namespace {
using namespace platform;

constexpr float kDt = 1.0f / 60.0f;

std::string Describe(const TraceRecord& r) {
  std::ostringstream s;
  s << r.event;
  for (auto& [k, v] : r.fields) {
    s << " " << k << "=";
    std::visit(
        [&](auto&& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, Vector3>) {
            s << x.x << "," << x.y << "," << x.z;
          } else if constexpr (std::is_same_v<T, platform::TraceJson>) {
            s << x.text;
          } else {
            s << x;
          }
        },
        v);
  }
  return s.str();
}

GameObject* FindByName(Transform& t, const std::string& name) {
  if (t.gameObject().Name() == name) return &t.gameObject();
  for (Transform* c : t.Children())
    if (GameObject* g = FindByName(*c, name)) return g;
  return nullptr;
}

// One run of a replay through the sandbox; `onRecord` sees every trace record as it happens.
class Playthrough {
 public:
  explicit Playthrough(const std::string& replayPath) : session_(Read(replayPath), 1080, 1920, 0) {
    std::string error;
    EXPECT_TRUE(session_.Ready(error)) << error;
    sink_ = Trace::AddSink([this](const TraceRecord& r) {
      records.push_back(r);
      if (onRecord) onRecord(r);
    });
    EXPECT_TRUE(session_.LoadSceneFile(tether::app::kSandboxScene, error)) << error;
  }
  ~Playthrough() { Trace::RemoveSink(sink_); }

  void Run(const std::function<void()>& afterFrame = {}) {
    for (long f = 0; f <= lastFrame_; ++f) {
      session_.engine().Tick(session_.DeltaFor(f, kDt));
      if (afterFrame) afterFrame();
    }
  }
  Engine& engine() { return session_.engine(); }
  int Count(const std::string& event) const {
    int n = 0;
    for (auto& r : records) n += r.event == event;
    return n;
  }

  std::vector<TraceRecord> records;
  std::function<void(const TraceRecord&)> onRecord;

 private:
  std::vector<tether::app::ReplayEvent> Read(const std::string& path) {
    Log::Clear();
    std::string text, error;
    std::vector<tether::app::ReplayEvent> replay;
    EXPECT_TRUE(ReadTextFile(ContentRoot::Get() / path, text, error)) << error;
    EXPECT_TRUE(tether::app::ParseReplay(text, path, replay, error)) << error;
    lastFrame_ = replay.empty() ? 0 : replay.back().frame;
    return replay;
  }

  tether::testing::ScopedMemoryPrefs prefs_;
  long lastFrame_ = 0;
  tether::app::ReplaySession session_;
  int sink_ = 0;
};

template <class T>
T Field(const TraceRecord& r, const std::string& name) {
  for (auto& [k, v] : r.fields)
    if (k == name) return std::get<T>(v);
  ADD_FAILURE() << r.event << " has no field " << name;
  return T{};
}

TEST(PlaythroughTest, DemoCapturesThrowsAndSetsOffAChain) {
  Playthrough run("replays/demo.jsonl");
  // Thrown bodies followed to the end of their flight.
  struct Flight {
    Ref<GameObject> body;
    Vector3 target;
    uint64_t arrivalFrame;
    float closest = 1e9f;
  };
  std::vector<Flight> flights;
  run.onRecord = [&](const TraceRecord& r) {
    if (r.event != "Launch") return;
    GameObject* body = nullptr;
    for (Transform* root : run.engine().Roots())
      if ((body = FindByName(*root, Field<std::string>(r, "object")))) break;
    ASSERT_NE(body, nullptr);
    float flight = Field<float>(r, "flightTime");
    flights.push_back({Ref<GameObject>(body), Field<Vector3>(r, "target"),
                       Time::FrameCount() + static_cast<uint64_t>(std::lround(flight / kDt))});
  };
  run.Run([&] {
    for (auto& f : flights)
      if (f.body && Time::FrameCount() >= f.arrivalFrame - 2 && Time::FrameCount() <= f.arrivalFrame + 2)
        f.closest = std::min(f.closest, Vector3::Distance(f.body->transform().Position(), f.target));
  });

  EXPECT_GE(run.Count("OnTargetCaptured"), 3);
  ASSERT_GE(run.Count("Launch"), 3);
  float best = 1e9f;
  for (auto& f : flights) best = std::min(best, f.closest);
  EXPECT_LT(best, 1.0f) << "no thrown body reached its contraction point";

  // A chain: more than one barrel goes off.
  std::vector<std::string> exploded;
  for (auto& r : run.records)
    if (r.event == "Explosion") exploded.push_back(Field<std::string>(r, "object"));
  EXPECT_GE(exploded.size(), 2u) << "no chain explosion";
  for (auto& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST(PlaythroughTest, SameReplayGivesTheSameTrace) {
  std::vector<std::string> first, second;
  {
    Playthrough run("replays/demo.jsonl");
    run.Run();
    for (auto& r : run.records) first.push_back(Describe(r));
  }
  {
    Playthrough run("replays/demo.jsonl");
    run.Run();
    for (auto& r : run.records) second.push_back(Describe(r));
  }
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

}  // namespace
