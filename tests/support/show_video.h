#pragma once
// A behaviour that loads a rewarded video at start and shows it as soon as it is there:
// puts the ad network's video on the screen for tests of what is drawn.

#include <atomic>

#include "platform/ads.h"
#include "platform/behaviour.h"

namespace cd::test {

class ShowVideo : public Behaviour {
 public:
  std::atomic<RewardedAd*> loaded{nullptr};
  void start() override {
    AdNetwork::loadRewardedAd("unit", AdRequest{}, [this](RewardedAd* ad, const AdError*) { loaded.store(ad); });
  }
  void update() override {
    if (RewardedAd* ad = loaded.exchange(nullptr)) ad->show([](const Reward*) {});
  }
};

}  // namespace cd::test
