#pragma once
// ADManager: sets up the advertising SDK when its scene starts, requests a banner, an
// interstitial and the rewarded video, and shows them when asked by name
// ("DisplayBanner_AD", "DisplayInterstital_AD", "DisplayVideo_AD").

#include <memory>
#include <string>

#include "platform/ads_sdk.h"
#include "platform/behaviour.h"

namespace corral {

// The game is called by exactly these names (classes, fields, operations), irregular as
// they are: keep their spelling.
class ADManager : public Behaviour<ADManager> {
 public:
  static std::string className() { return "ADManager"; }
  static void describe(ClassBuilder<ADManager>& b);

  ADManager();
  ~ADManager() override;

  std::string APP_ID;
  std::shared_ptr<BannerView> banner_AD;
  std::shared_ptr<InterstitialAd> interstitial_AD;
  RewardBasedVideoAd* rewardVideo_AD = nullptr;  // the SDK's shared object, not owned

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void DisplayBanner_AD();
  void DisplayInterstital_AD();
  void DisplayVideo_AD();

  void HandleOnAdLoaded(const void* sender, const AdEventArgs& args);
  void HandleOnAdFailedToLoad(const void* sender, const AdFailedToLoadEventArgs& args);
  void HandleOnAdOpened(const void* sender, const AdEventArgs& args);
  void HandleOnAdClosed(const void* sender, const AdEventArgs& args);
  void HandleOnAdLeavingApplication(const void* sender, const AdEventArgs& args);

 private:
  void RequestBannerAD();
  void RequestInterstitialAD();
  void RequestVideoAD();
  void HandleBannerADEvents(bool subscribe);
  void trace(const char* kind, const char* action);
};

}  // namespace corral
