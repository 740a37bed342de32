#pragma once
// Shared by the web tests: frames stepped in real time until a condition holds, and checks that no secret
// reached the log or the trace.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <variant>

#include "platform/core/log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/trace_recorder.h"

namespace toolkit::web::testing {

// Steps frames (about a millisecond apart) until `done` or `seconds` of real time passed.
inline bool StepUntil(tether::testing::EngineFixture& fx, const std::function<bool()>& done,
                      float seconds = 5) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    fx.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline void ExpectNowhere(const std::string& secret, const tether::testing::TraceRecorder& trace) {
  if (secret.empty()) return;
  for (const auto& line : platform::Log::Lines())
    EXPECT_EQ(line.text.find(secret), std::string::npos) << "logged: " << line.text;
  for (const auto& record : trace.records)
    for (const auto& [name, value] : record.fields)
      if (const auto* text = std::get_if<std::string>(&value)) {
        EXPECT_EQ(text->find(secret), std::string::npos) << "traced in " << record.event << "." << name;
      }
}

}  // namespace toolkit::web::testing
