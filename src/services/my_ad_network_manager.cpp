/*
 * Moves a rewarded ad round a loop. Completed initialization leads to the first load, a successful
 * load publishes the ad pointer, and showing it can bring a reward and a close. A close or a
 * failed load starts a short wait and then another load, so failed loads are retried without a
 * limit. Callbacks and Update() meet only in the atomic flags and the ad pointer.
 */
#include "services/my_ad_network_manager.h"

#include "platform/build_config.h"

namespace cd {

void MyAdNetworkManager::init(Behaviour& host) {
  // The ad unit is chosen here; changing enableTestAds later has no effect until init runs again.
  REWARDED_ID = enableTestAds ? build::adsRewardedTestId : build::adsRewardedId;
  AdNetwork::setPauseAppWhileAdShown(true);
  AdNetwork::initialize(&HandleInitCompleteAction);
  mono = Ref<Behaviour>(host);
}

void MyAdNetworkManager::Update() {
  // Each flag is cleared only after its work: a second event meanwhile is absorbed.
  if (execHandleInitCompleteAction.load()) {
    CreateAndLoadRewardedAd();
    execHandleInitCompleteAction.store(false);
  }
  // Tested ahead of the closed flag, so when both are set in one frame the reward is given before
  // the reload wait begins.
  if (execHandleRewardBasedVideoRewarded.load()) {
    GiveReward();
    execHandleRewardBasedVideoRewarded.store(false);
  }
  if (execHandleRewardBasedVideoFailedToLoad.load()) {
    // If the host no longer exists, no wait is started and the flag is still cleared, so this
    // failure brings no retry.
    if (Behaviour* host = mono.get()) host->startRoutine(WaitAndRequestVideo());
    execHandleRewardBasedVideoFailedToLoad.store(false);
  }
  if (execHandleRewardBasedVideoClosed.load()) {
    if (Behaviour* host = mono.get()) host->startRoutine(WaitAndRequestVideo());
    execHandleRewardBasedVideoClosed.store(false);
  }
}

bool MyAdNetworkManager::isVideoAvailable() {
  // Read once into a local, so the null test and the call concern the same ad even if a network
  // thread publishes another in between.
  RewardedAd* ad = rewardedAd.load();
  return ad != nullptr && ad->canShowAd();
}

void MyAdNetworkManager::displayVideo() {
  if (!isVideoAvailable()) return;
  rewardedAd.load()->show(&HandleRewardBasedVideoRewarded);
}

void MyAdNetworkManager::GiveReward() { videoCompleted.raise(); }

void MyAdNetworkManager::CreateAndLoadRewardedAd() {
  // Returns without an ad; the outcome arrives later in HandleRewardedAdLoaded.
  AdNetwork::loadRewardedAd(REWARDED_ID, CreateAdRequest(), &HandleRewardedAdLoaded);
}

AdRequest MyAdNetworkManager::CreateAdRequest() { return AdRequest{}; }

Routine MyAdNetworkManager::WaitAndRequestVideo() {
  // The pause keeps a load that fails at once from being repeated every frame. Availability is
  // tested after it, because another load may have succeeded in the meantime.
  co_await WaitSeconds{1.5f};
  if (!isVideoAvailable()) CreateAndLoadRewardedAd();
}

void MyAdNetworkManager::HandleInitCompleteAction(const InitializationStatus* status) {
  // A null status stores false, so no first load follows from it.
  execHandleInitCompleteAction.store(status != nullptr);
}

// An error wins even if an ad comes with it. Having neither also counts as a failure, and both
// failures set the flag that leads to a retry.
void MyAdNetworkManager::HandleRewardedAdLoaded(RewardedAd* ad, const AdError* error) {
  if (error != nullptr) {
    execHandleRewardBasedVideoFailedToLoad.store(true);
    Log::info("Rewarded ad failed to load with error: " + error->message());
    return;
  }
  if (ad != nullptr) {
    Log::info("Rewarded ad loaded.");
    // Handlers go on before the ad is published, so no thread can show it without them.
    ad->onOpened = &HandleRewardedAdOpening;
    ad->onClosed = &HandleRewardBasedVideoClosed;
    ad->onImpression = &HandleRewardedAdImpression;
    ad->onClicked = &HandleRewardedAdClicked;
    ad->onFailedToShow = &HandleRewardedAdFailedToShow;
    ad->onPaid = &HandleRewardedAdPaid;
    // The atomic store also makes the handlers set above visible to a thread that reads this
    // pointer.
    rewardedAd.store(ad);
    return;
  }
  Log::info("Rewarded ad failed to load.");
  execHandleRewardBasedVideoFailedToLoad.store(true);
}

void MyAdNetworkManager::HandleRewardBasedVideoRewarded(const Reward* reward) {
  // Runs off the main thread, so the reward is only noted here and given by Update(); a null
  // reward gives nothing.
  if (reward != nullptr) execHandleRewardBasedVideoRewarded.store(true);
}

void MyAdNetworkManager::HandleRewardedAdOpening() { Log::info("Rewarded ad opening."); }

void MyAdNetworkManager::HandleRewardBasedVideoClosed() {
  Log::info("Rewarded ad closed.");
  // Set whether or not a reward was earned, since a new ad is needed either way.
  execHandleRewardBasedVideoClosed.store(true);
}

void MyAdNetworkManager::HandleRewardedAdImpression() { Log::info("Rewarded ad recorded an impression."); }

void MyAdNetworkManager::HandleRewardedAdClicked() { Log::info("Rewarded ad recorded a click."); }

void MyAdNetworkManager::HandleRewardedAdFailedToShow(const AdError& error) {
  Log::info("Rewarded ad failed to show with error: " + error.message());
}

void MyAdNetworkManager::HandleRewardedAdPaid(const AdValue& value) {
  // The unclosed parenthesis is part of the line that log readers match.
  Log::info("Rewarded ad received a paid event. (currency: " + value.currencyCode +
            ", value: " + std::to_string(value.value));
}

}  // namespace cd
