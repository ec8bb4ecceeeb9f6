#pragma once
// The game's rewarded-video path on a headless engine with the sandbox ad network: a boot
// scene with the start-up host and the pump, and scenes whose controller is paid.
// Build one per fresh process (see support/fresh_process.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/sandbox/ads.h"
#include "platform/engine.h"
#include "services/ad_organizer.h"
#include "services/my_ad_network_manager.h"
#include "services/my_video_ad_manager.h"
#include "support/next_frame_call.h"

namespace cd::test {

using AdsMode = engine::SandboxAdNetwork::Mode;

// A power of two: the network's due times and the frame times compare exactly.
inline constexpr float adFrame = 1.0f / 32.0f;

/// The number the next frame will run under (between frames the clock shows the last one).
inline std::int64_t nextFrame() { return Time::frameCount() + 1; }

/// Start-up's part: it starts the wrapper and the facade and hosts the reload waits.
class AdStartUp : public Behaviour {
 public:
  void start() override {
    GameObject::dontDestroyOnLoad(gameObject());
    MyAdNetworkManager::init(*this);
    MyVideoAdManager::Init();
  }
};

/// A scene controller that is paid for a completed video while it is enabled.
class AdPayee : public Behaviour {
 public:
  explicit AdPayee(std::vector<std::string>& paid) : paid_(paid) {}
  void onEnable() override {
    MyVideoAdManager::videoCompleted.subscribe(this, &AdPayee::didCompleteRewardedVideoEvent);
  }
  void onDisable() override {
    MyVideoAdManager::videoCompleted.unsubscribe(this, &AdPayee::didCompleteRewardedVideoEvent);
  }
  void didCompleteRewardedVideoEvent() { paid_.push_back(SceneManager::activeSceneName() + ":" + gameObject().name()); }

 private:
  std::vector<std::string>& paid_;
};

class AdGame {
 public:
  explicit AdGame(AdsMode mode) : ads(mode) {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    runtime.setEventSink([this](const engine::JsonEvent& e) { events.push_back(e); });
    SceneManager::registerScene("boot", [] {
      GameObject::create("Initializer").addComponent<AdStartUp>();
      GameObject::create("AdOrganizer").addComponent<AdOrganizer>();
      GameObject caller = GameObject::create("Caller");
      caller.addComponent<test::NextFrameCall>();
      GameObject::dontDestroyOnLoad(caller);
    });
    SceneManager::registerScene("garage", [this] { GameObject::create("ShopPanel").addComponent<AdPayee>(paid); });
    SceneManager::registerScene("city", [this] { GameObject::create("GameManager").addComponent<AdPayee>(paid); });
    SceneManager::registerScene("menu", [] { GameObject::create("MenuManager"); });
    runtime.start("boot");
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.step(adFrame);
  }
  /// Runs frames until `frame` is the next one to run.
  void runUpTo(std::int64_t frame) {
    while (nextFrame() < frame) runtime.step(adFrame);
  }
  /// Runs the next frame with `call` in its per-frame step.
  void inFrame(std::function<void()> call) {
    GameObject::find("Caller").getComponent<test::NextFrameCall>()->next = std::move(call);
    runtime.step(adFrame);
  }
  void loadScene(const std::string& name) {
    inFrame([name] { SceneManager::loadScene(name); });
  }

  /// Frames in which the network saw this call or sent this callback.
  std::vector<std::int64_t> framesOf(const std::string& call) const {
    std::vector<std::int64_t> found;
    for (const auto& e : events) {
      if (e["event"] == "sdk" && e["call"] == call) found.push_back(e["frame"].get<std::int64_t>());
    }
    return found;
  }
  std::vector<std::string> sdkCalls() const {
    std::vector<std::string> names;
    for (const auto& e : events) {
      if (e["event"] == "sdk") names.push_back(e["call"].get<std::string>());
    }
    return names;
  }
  /// The first event of this call (an empty object if there is none).
  engine::JsonEvent sdkEvent(const std::string& call) const {
    for (const auto& e : events) {
      if (e["event"] == "sdk" && e["call"] == call) return e;
    }
    return engine::JsonEvent::object();
  }
  std::string eventStream() const {
    std::string text;
    for (const auto& e : events) text += e.dump() + "\n";
    return text;
  }

  // Before the runtime: its shutdown still writes to them.
  std::vector<std::string> logs;
  std::vector<std::string> paid;
  std::vector<engine::JsonEvent> events;
  engine::Runtime runtime;
  engine::SandboxAdNetwork ads;
};

}  // namespace cd::test
