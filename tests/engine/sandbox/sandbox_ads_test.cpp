/*
 * Drives the sandbox ad network with fixed frames and checks what it puts in the event stream, in
 * which frame, and on which thread its callbacks run. AdNetwork's static calls reach the
 * SandboxAdNetwork that is alive, so a test builds one first and the end of its scope takes it
 * away. Events gather in the fixture's list, which timeline() turns into Steps that compare by
 * call, frame and remaining fields. Delays are counted in stepped frames, so a test steps past a
 * due time before it looks. Callbacks come on a worker thread, hence the atomics and the mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/sandbox/ads.h"
#include "platform/ads.h"
#include "support/next_frame_call.h"

namespace cd {
namespace {

using Mode = engine::SandboxAdNetwork::Mode;
using test::EngineTest;

// A power of two: due times and frame times compare exactly, so the frames below are exact.
constexpr float dt = 1.0f / 32.0f;

/// Uses the network as the game does: callbacks only set atomics, the next update acts.
/// Initialises at start, loads once initialised with a status, shows what it loaded.
class Driver : public Behaviour {
 public:
  // Set on the worker when a status arrives. A null status, as in NoInit mode, leaves it false, so
  // no load follows and the timeline ends after onInitialized.
  std::atomic<bool> initialized{false};
  std::atomic<RewardedAd*> loaded{nullptr};

  void start() override {
    AdNetwork::initialize([this](const InitializationStatus* status) { initialized.store(status != nullptr); });
  }
  void update() override {
    // exchange reads and clears the flag in one step, so one initialisation starts one load. The
    // callback has to finish before this frame's update: the expected timelines have onInitialized
    // and loadRewardedAd both in frame 8.
    if (initialized.exchange(false)) {
      AdNetwork::loadRewardedAd("unit", AdRequest{}, [this](RewardedAd* ad, const AdError*) {
        if (ad != nullptr) loaded.store(ad);
      });
    }
    // Taking the pointer out means the ad is tried once. canShowAd() is an event too, so it
    // appears in the timeline just before show.
    if (RewardedAd* ad = loaded.exchange(nullptr); ad != nullptr && ad->canShowAd()) {
      ad->show([](const Reward*) {});
    }
  }
};

// One entry of an expected or recorded stream. The details compare as text, so the order of the
// fields counts: a reward has to read type before amount.
struct Step {
  std::string call;
  std::int64_t frame;
  std::string details;  // the event's own fields, as JSON
  friend bool operator==(const Step&, const Step&) = default;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << s.call << "@" << s.frame << " " << s.details;
}

class SandboxAdsTest : public EngineTest {
 protected:
  /// The network's calls and callbacks, and the screens it showed, in stream order.
  std::vector<Step> timeline() const {
    std::vector<Step> steps;
    for (const auto& e : events) {
      // The sdk field is read only on sdk events. Screen events pass as well, because the ad's
      // screen has its place in the order between show and onOpened.
      const bool sdk = e["event"] == "sdk" && e["sdk"] == "ads";
      if (!sdk && e["event"] != "screen") continue;
      engine::JsonEvent details = e;
      // Call and frame become members of the Step, and the time is dropped since the frame already
      // places the event. An event with nothing left dumps as {}.
      for (const char* key : {"event", "sdk", "call", "frame", "time"}) details.erase(key);
      steps.push_back({sdk ? e["call"].get<std::string>() : "screen", e["frame"].get<std::int64_t>(), details.dump()});
    }
    return steps;
  }

  std::vector<std::string> calls() const {
    std::vector<std::string> names;
    for (const Step& s : timeline()) names.push_back(s.call);
    return names;
  }

  test::NextFrameCall& caller() {
    // Created on first use and then kept, so only tests that call inFrame() have this extra object
    // in their scene.
    if (!caller_) caller_ = &GameObject::create("caller").addComponent<test::NextFrameCall>();
    return *caller_;
  }
  // Makes the call from inside one stepped frame instead of between frames, so the events it
  // causes carry that frame's number. Two calls in a row land in neighbouring frames.
  void inFrame(std::function<void()> call) {
    caller().next = std::move(call);
    runtime.step(dt);
  }

 private:
  test::NextFrameCall* caller_ = nullptr;
};

// Case, a trailing space and a hyphen each make a word unknown, and an empty word gives no mode
// instead of a default one.
TEST(ParseAdsMode, TakesTheCommandLineWordsExactly) {
  const std::pair<const char*, std::optional<Mode>> cases[] = {
      {"ok", Mode::Ok},         {"nofill", Mode::NoFill}, {"offline", Mode::Offline},   {"skip", Mode::Skip},
      {"noinit", Mode::NoInit}, {"empty", Mode::Empty},   {"showfail", Mode::ShowFail}, {"OK", std::nullopt},
      {"", std::nullopt},       {"ok ", std::nullopt},    {"no-fill", std::nullopt},    {"fail", std::nullopt},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(engine::parseAdsMode(word), expected) << '"' << word << '"';
}

TEST_F(SandboxAdsTest, EachModeFollowsItsTimelineOnTheUnscaledClock) {
  // Initialise in frame 1; +0.2 s = 7 frames; load +0.5 s = 16 frames (+2.0 s = 64 offline);
  // show at once; impression and revenue +0.1 s = 4 frames; reward and close +5.0 s = 160
  // frames (a skip closes at +2.0 s = 64 frames, without a reward).
  const std::vector<Step> loadedAndShown = {
      {"initialize", 1, "{}"},
      {"onInitialized", 8, R"({"status":"given"})"},
      {"loadRewardedAd", 8, R"({"unit":"given","request":"empty"})"},
      {"onLoaded", 24, R"({"ad":"given","error":null})"},
      {"canShowAd", 24, R"({"result":true})"},
      {"show", 24, "{}"},
  };
  const std::vector<Step> watched = {
      {"screen", 24, R"({"screen":"ad"})"},
      {"onOpened", 24, "{}"},
      {"onImpression", 28, "{}"},
      {"onPaid", 28, R"({"currency":"XXX","value":1000})"},
  };
  auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Initialise, its callback and the load call: the part shared by the modes in which the load
  // itself brings no ad.
  const std::vector<Step> untilLoad(loadedAndShown.begin(), loadedAndShown.begin() + 3);

  struct Case {
    Mode mode;
    float timeScale;
    std::vector<Step> expected;
  };
  const Case cases[] = {
      {Mode::Ok, 1.0f,
       join(join(loadedAndShown, watched),
            {{"onReward", 184, R"({"type":"reward","amount":1.0})"}, {"onClosed", 184, "{}"}})},
      // The continue offer's near-frozen world does not slow the network down.
      {Mode::Ok, 1e-8f,
       join(join(loadedAndShown, watched),
            {{"onReward", 184, R"({"type":"reward","amount":1.0})"}, {"onClosed", 184, "{}"}})},
      {Mode::Skip, 1.0f, join(join(loadedAndShown, watched), {{"onClosed", 88, "{}"}})},
      {Mode::ShowFail, 1.0f, join(loadedAndShown, {{"onShowFailed", 24, R"({"error":"Ad failed to show."})"}})},
      {Mode::NoFill, 1.0f, join(untilLoad, {{"onLoaded", 24, R"({"ad":"none","error":"No fill."})"}})},
      {Mode::Offline, 1.0f, join(untilLoad, {{"onLoaded", 72, R"({"ad":"none","error":"Network is unreachable."})"}})},
      {Mode::Empty, 1.0f, join(untilLoad, {{"onLoaded", 24, R"({"ad":"none","error":null})"}})},
      {Mode::NoInit, 1.0f, {{"initialize", 1, "{}"}, {"onInitialized", 8, R"({"status":"none"})"}}},
  };
  for (const Case& c : cases) {
    events.clear();
    // Each case has its own runtime, so frame numbers start again at 1. The sink is set before the
    // driver exists, so that initialize in frame 1 is caught, and it fills the fixture's list
    // because timeline() reads from there.
    engine::Runtime run;
    run.setEventSink([this](const engine::JsonEvent& e) { events.push_back(e); });
    engine::SandboxAdNetwork ads(c.mode);
    Time::setTimeScale(c.timeScale);
    GameObject::create("driver").addComponent<Driver>();
    // The last expected event is in frame 184; the 16 frames after it would expose a stray late
    // one.
    for (int i = 0; i < 200; ++i) run.step(dt);
    EXPECT_EQ(timeline(), c.expected) << "mode " << static_cast<int>(c.mode) << " scale " << c.timeScale;
  }
}

TEST_F(SandboxAdsTest, CallbacksRunOnOneWorkerThreadNeverTheMainThread) {
  engine::SandboxAdNetwork ads(Mode::Ok);
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  auto record = [&] {
    std::lock_guard lock(mutex);
    threads.push_back(std::this_thread::get_id());
  };
  std::atomic<RewardedAd*> loaded{nullptr};
  AdNetwork::initialize([&](const InitializationStatus*) { record(); });
  AdNetwork::loadRewardedAd("unit", AdRequest{}, [&](RewardedAd* ad, const AdError*) {
    record();
    // The handlers are attached before the store below publishes the ad, so they are in place when
    // the main thread calls show.
    ad->onOpened = record;
    ad->onImpression = record;
    ad->onPaid = [&](const AdValue&) { record(); };
    ad->onClosed = record;
    loaded.store(ad);
  });
  frames(20, dt);
  ASSERT_NE(loaded.load(), nullptr);
  loaded.load()->show([&](const Reward*) { record(); });
  frames(170, dt);

  std::lock_guard lock(mutex);
  // One each for initialise, load, opened, impression, paid, reward and closed. The 170 frames
  // after show cover the 160 until the video closes.
  ASSERT_EQ(threads.size(), 7u);
  for (const auto& id : threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, threads.front());
  }
}

TEST_F(SandboxAdsTest, IdentifiersAreNeverPrinted) {
  engine::SandboxAdNetwork ads(Mode::Ok);
  const std::pair<std::string, std::string> cases[] = {{"unit-secret-42", "given"}, {"", "none"}};
  for (const auto& [unit, shown] : cases) {
    events.clear();
    // The load takes 16 of the 20 frames, so its callback event is searched too, and the first
    // case leaves nothing pending that could come before the load event of the second.
    AdNetwork::loadRewardedAd(unit, AdRequest{}, nullptr);
    frames(20, dt);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["unit"], shown);
    for (const auto& e : events) EXPECT_EQ(e.dump().find("secret"), std::string::npos) << e.dump();
  }
}

TEST_F(SandboxAdsTest, WithoutANetworkNothingHappens) {
  std::atomic<int> callbacks{0};
  RewardedAd* kept = nullptr;
  {
    engine::SandboxAdNetwork ads(Mode::Ok);
    AdNetwork::loadRewardedAd("unit", AdRequest{}, [&](RewardedAd* ad, const AdError*) { kept = ad; });
    frames(20, dt);
  }
  ASSERT_NE(kept, nullptr);
  events.clear();
  // Cleared after the network is gone, so the checks at the end also prove that the calls below
  // log nothing.
  logs.clear();

  AdNetwork::setPauseAppWhileAdShown(true);
  AdNetwork::initialize([&](const InitializationStatus*) { ++callbacks; });
  AdNetwork::loadRewardedAd("unit", AdRequest{}, [&](RewardedAd*, const AdError*) { ++callbacks; });
  // An ad outlives its network, but can no longer be shown.
  EXPECT_FALSE(kept->canShowAd());
  kept->show([&](const Reward*) { ++callbacks; });
  // Longer than the 160 frames of a whole video, so a callback that was merely delayed would still
  // be counted.
  frames(200, dt);

  EXPECT_EQ(callbacks.load(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(logs.empty());
}

TEST_F(SandboxAdsTest, JobsNotYetDueDieWithTheNetwork) {
  std::atomic<bool> called{false};
  {
    engine::SandboxAdNetwork ads(Mode::Ok);
    AdNetwork::initialize([&](const InitializationStatus*) { called.store(true); });
    // Initialisation is due after 7 frames, so after 3 it is still waiting when the network goes.
    // The next network then runs well past that time and must not inherit the job.
    frames(3, dt);
  }
  engine::SandboxAdNetwork next(Mode::Ok);
  frames(20, dt);
  EXPECT_FALSE(called.load());
}

TEST_F(SandboxAdsTest, AnAdIsShownOnceButAFailedShowLeavesItUnused) {
  struct Case {
    Mode mode;
    bool showableAfterShow;
    const char* secondShowError;
  };
  const Case cases[] = {
      {Mode::Ok, false, "The ad has already been shown."},
      {Mode::ShowFail, true, "Ad failed to show."},
  };
  for (const Case& c : cases) {
    engine::SandboxAdNetwork ads(c.mode);
    std::atomic<RewardedAd*> loaded{nullptr};
    AdNetwork::loadRewardedAd("unit", AdRequest{}, [&](RewardedAd* ad, const AdError*) { loaded.store(ad); });
    frames(20, dt);
    RewardedAd* ad = loaded.load();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->canShowAd());
    ad->show(nullptr);
    // In Ok mode the show uses the ad up at once, while its video is still open; in ShowFail mode
    // the ad stays showable, and the second show fails for the mode's own reason.
    EXPECT_EQ(ad->canShowAd(), c.showableAfterShow);

    // Cleared after canShowAd(), which is an event itself. No frame is stepped before the check,
    // so the failure has to be in the stream by the time show returns.
    events.clear();
    ad->show(nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"show", "onShowFailed"}));
    EXPECT_EQ(events.back()["error"], c.secondShowError);
  }
}

TEST_F(SandboxAdsTest, AClickReachesOnlyTheVideoOnScreen) {
  engine::SandboxAdNetwork ads(Mode::Skip);
  std::atomic<int> clicks{0};
  std::atomic<RewardedAd*> loaded{nullptr};
  AdNetwork::loadRewardedAd("unit", AdRequest{}, [&](RewardedAd* ad, const AdError*) {
    ad->onClicked = [&] { ++clicks; };
    loaded.store(ad);
  });
  frames(20, dt);
  ads.clickShownAd();
  EXPECT_EQ(clicks.load(), 0);

  // Showing and clicking happen in two successive frames. The impression comes only 4 frames after
  // the show, so the click is the last event when the timeline is read.
  inFrame([&] { loaded.load()->show(nullptr); });
  const std::int64_t shownIn = Time::frameCount();
  inFrame([&] { ads.clickShownAd(); });
  EXPECT_EQ(clicks.load(), 1);
  EXPECT_EQ(timeline().back(), (Step{"onClicked", shownIn + 1, "{}"}));

  // A skipped video closes 64 frames after it was shown, so 70 are enough.
  frames(70, dt);  // the skip closes the video
  ads.clickShownAd();
  EXPECT_EQ(clicks.load(), 1);
}

TEST_F(SandboxAdsTest, ACallbackMayCallBackIn) {
  // Shown from the load callback, on the worker: it opens at once, in the frame of the load.
  engine::SandboxAdNetwork ads(Mode::Ok);
  std::atomic<bool> opened{false};
  AdNetwork::loadRewardedAd("unit", AdRequest{}, [&](RewardedAd* ad, const AdError*) {
    ad->onOpened = [&] { opened.store(true); };
    ad->show(nullptr);
  });
  frames(16, dt);  // up to the load, before the impression
  EXPECT_TRUE(opened.load());
  const auto steps = timeline();
  // The load call, onLoaded, show, the ad screen and onOpened. The impression would come 4 frames
  // later, and canShowAd is missing because nothing asks it.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[1].call, "onLoaded");
  EXPECT_EQ(steps[4].call, "onOpened");
  EXPECT_EQ(steps[4].frame, steps[1].frame);
}

TEST(SandboxAdsRuns, TwoRunsGiveTheSameEventStream) {
  auto run = [] {
    std::vector<std::string> lines;
    engine::Runtime runtime;
    runtime.setEventSink([&](const engine::JsonEvent& e) { lines.push_back(e.dump()); });
    engine::SandboxAdNetwork ads(Mode::Ok);
    GameObject::create("driver").addComponent<Driver>();
    // 400 frames at 60 a second are about 6.7 s; initialising, loading and watching take 5.7 s, so
    // the stream reaches onClosed. The whole dumped events are compared, time included, so worker
    // timing must not show in them.
    for (int i = 0; i < 400; ++i) runtime.step(1.0f / 60.0f);
    return lines;
  };
  const auto first = run();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first.back().find("onClosed"), std::string::npos) << first.back();
  EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace cd
