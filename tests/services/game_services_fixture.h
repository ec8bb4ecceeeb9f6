#pragma once
// The game-services manager on the local backend of a headless engine, with a recorder
// of its sign-in events. The manager lives for the whole test program, so every test
// leaves it idle and unsubscribed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/sandbox/local_game_services.h"
#include "services/game_services_manager.h"

namespace cd::test {

struct SignInRecorder {
  int failed = 0;
  int succeeded = 0;
  void onFailed() { ++failed; }
  void onSucceeded() { ++succeeded; }
};

class GameServicesTest : public EngineTest {
 protected:
  static constexpr float tenth = 0.1f;

  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::path(CITYDRIFT_TEST_TMP) / "game_services" / test->test_suite_name() / test->name();
    std::filesystem::remove_all(folder);
    GameServicesManager::authenticateFailed.subscribe(&recorder, &SignInRecorder::onFailed);
    GameServicesManager::authenticateSuccess.subscribe(&recorder, &SignInRecorder::onSucceeded);
    start(engine::LocalGameServices::Mode::Ok);
  }

  void TearDown() override {
    // An outstanding sign-in would make the next test's first Authenticate() a repeat.
    for (int i = 0; i < 10 && manager().Authenticating(); ++i) frames(1, tenth);
    EXPECT_FALSE(manager().Authenticating());
    GameServicesManager::authenticateFailed.unsubscribe(&recorder, &SignInRecorder::onFailed);
    GameServicesManager::authenticateSuccess.unsubscribe(&recorder, &SignInRecorder::onSucceeded);
    services.reset();
  }

  static GameServicesManager& manager() { return GameServicesManager::Instance(); }

  /// A fresh backend (signed out); on disk in this test's folder unless told otherwise.
  engine::LocalGameServices& start(engine::LocalGameServices::Mode mode, bool onDisk = false) {
    services.reset();
    services = std::make_unique<engine::LocalGameServices>(
        mode, onDisk ? std::optional<std::string>(folder.string()) : std::nullopt);
    return *services;
  }

  /// Signs in through the manager and waits for the answer.
  void signIn() {
    manager().Authenticate();
    frames(5, tenth);
    ASSERT_TRUE(manager().Authenticated());
    ASSERT_FALSE(manager().Authenticating());
  }

  int sdkCalls(const std::string& call) const {
    int count = 0;
    for (const auto& e : events) count += e["event"] == "sdk" && e["call"] == call ? 1 : 0;
    return count;
  }

  std::filesystem::path folder;
  SignInRecorder recorder;
  // After the runtime: it must go first.
  std::unique_ptr<engine::LocalGameServices> services;
};

}  // namespace cd::test
