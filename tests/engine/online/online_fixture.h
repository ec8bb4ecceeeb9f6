#pragma once
// A headless engine with the online backend over a fake service (support/fake_service.h), its
// data folder of its own, and short timeouts and retries so that a test waits little.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/engine_fixture.h"
#include "engine/online/online_game_services.h"
#include "support/data_files.h"
#include "support/fake_service.h"

namespace cd::test {

class OnlineTest : public EngineTest {
 protected:
  void SetUp() override { folder = freshFolder("online"); }

  engine::OnlineConfig configFor(const std::string& hostAndPort, bool onDisk = true) const {
    std::string error;
    engine::OnlineConfig config;
    config.url = *engine::parseServiceUrl("http://" + hostAndPort, error);
    if (onDisk) config.dataFolder = folder.string();
    config.timeouts = {0.5, 0.5, 0.5};
    config.retryFirst = 0.02;
    config.retryLongest = 0.1;
    config.pollFirst = 0.02;
    config.pollLongest = 0.05;
    return config;
  }

  engine::OnlineGameServices& start(const std::string& hostAndPort, bool onDisk = true) {
    services.reset();
    services = std::make_unique<engine::OnlineGameServices>(configFor(hostAndPort, onDisk));
    return *services;
  }
  engine::OnlineGameServices& start() { return start(fake->url()); }

  /// Plays frames until `done` holds; a guard of some seconds keeps a broken client from hanging the suite.
  bool until(const std::function<bool()>& done, double guard = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(guard);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  /// Plays frames until every request sent has been answered and delivered.
  void settle() {
    until([this] { return services->requestsOutstanding() == 0; });
    frames(1);
  }

  std::optional<bool> signIn() {
    std::optional<bool> result;
    services->authenticateLocalPlayer([&result](bool ok) { result = ok; });
    until([&result] { return result.has_value(); });
    return result;
  }

  int warnings() const {
    int n = 0;
    for (const auto& line : logs) n += line.rfind("warning: ", 0) == 0 ? 1 : 0;
    return n;
  }

  /// Everything the player or a log reader could see, for checks that a secret stays out of it.
  std::string everythingShown() const {
    std::string all;
    for (const auto& line : logs) all += line + "\n";
    for (const auto& e : events) all += e.dump() + "\n";
    return all;
  }

  /// Signs in, waits for a ticket and races on it: the race is queued at once.
  std::string raceOnATicket(const std::string& recording = "# citydrift race recording\nframes 10\n") {
    EXPECT_EQ(signIn(), std::optional<bool>(true));
    EXPECT_TRUE(until([this] { return services->ticketInHand(); }));
    EXPECT_TRUE(services->startRace().has_value());
    services->finishRace(recording, R"({"score":1234,"car":2})", "citydrift test", 1234, 2);
    const auto queued = services->queue().recent(1);
    return queued.empty() ? std::string() : queued.front().run;
  }

  std::optional<engine::QueuedRun> queued(const std::string& run) const { return services->queue().find(run); }

  std::filesystem::path folder;
  std::unique_ptr<FakeService> fake = std::make_unique<FakeService>();
  std::unique_ptr<engine::OnlineGameServices> services;
};

/// An address where nothing listens: a fake's, after it is gone.
inline std::string deadAddress() { return FakeService().url(); }

}  // namespace cd::test
