#pragma once
// A headless engine for tests, with a recorder of log lines and scene events.

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/engine.h"

namespace cd::test {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    runtime.setLogSink([this](LogLevel level, std::string_view text) {
      logs.push_back((level == LogLevel::Error     ? "error: "
                      : level == LogLevel::Warning ? "warning: "
                                                   : "") +
                     std::string(text));
    });
    runtime.setEventSink([this](const engine::JsonEvent& e) { events.push_back(e); });
  }

  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) runtime.step(dt);
  }

  std::vector<std::string> sceneEvents() const {
    std::vector<std::string> names;
    for (const auto& e : events) {
      if (e["event"] == "scene") names.push_back(e["scene"].get<std::string>());
    }
    return names;
  }

  // Declared before the runtime: behaviours and sinks still write to them while it shuts down.
  std::vector<std::string> journal;
  std::vector<std::string> logs;
  std::vector<engine::JsonEvent> events;
  engine::Runtime runtime;
};

}  // namespace cd::test
