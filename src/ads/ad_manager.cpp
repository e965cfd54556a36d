/*
 * Runs three kinds of advertisement through the engine's SDK object. start initializes the SDK and
 * requests each kind, and the show methods later act on whatever is held at that moment. A request
 * for a banner or an interstitial replaces the shared pointer held, while the rewarded video is a
 * borrowed pointer. Enabling and disabling attach and detach the banner's handlers under this
 * component's handle.
 */
#include "ads/ad_manager.h"

#include "platform/ads_sdk.h"
#include "platform/build_settings.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_output.h"

namespace corral {

void ADManager::describe(ClassBuilder<ADManager>& b) {
  b.op("DisplayBanner_AD", &ADManager::DisplayBanner_AD);
  b.op("DisplayInterstital_AD", &ADManager::DisplayInterstital_AD);
  b.op("DisplayVideo_AD", &ADManager::DisplayVideo_AD);
  // By name the handlers run without a sender; none of them reads its arguments.
  b.op("HandleOnAdLoaded", [](ADManager& m) { m.HandleOnAdLoaded(nullptr, {}); });
  // This one does more than log: it requests a new banner, which replaces the one held.
  b.op("HandleOnAdFailedToLoad", [](ADManager& m) { m.HandleOnAdFailedToLoad(nullptr, {}); });
  b.op("HandleOnAdOpened", [](ADManager& m) { m.HandleOnAdOpened(nullptr, {}); });
  b.op("HandleOnAdClosed", [](ADManager& m) { m.HandleOnAdClosed(nullptr, {}); });
  b.op("HandleOnAdLeavingApplication",
       [](ADManager& m) { m.HandleOnAdLeavingApplication(nullptr, {}); });
}

// APP_ID is a public field read in start, so a value assigned before then is the one the SDK gets.
ADManager::ADManager() : APP_ID(build::kAdAppId) {}

ADManager::~ADManager() = default;

void ADManager::start() {
  engine().ads().initialize(APP_ID);
  RequestBannerAD();
  RequestInterstitialAD();
  RequestVideoAD();
}

void ADManager::onEnable() {
  if (banner_AD) HandleBannerADEvents(true);
}

void ADManager::onDisable() {
  if (banner_AD) HandleBannerADEvents(false);
}

void ADManager::onDestroy() {
  // Detach and let go of this scene's views, so no handler outlives the manager and a
  // scene load leaves no view behind. The shared rewarded video belongs to the SDK.
  HandleBannerADEvents(false);
  // Reset only after the detach above: with banner_AD already null, HandleBannerADEvents would
  // return early and unsubscribe nothing.
  banner_AD.reset();
  interstitial_AD.reset();
  rewardVideo_AD = nullptr;
}

// ---- requests --------------------------------------------------------------------------

void ADManager::RequestBannerAD() {
  banner_AD =
      engine().ads().createBanner(build::kBannerUnitId, AdSize::SmartBanner, AdPosition::Bottom);
  // Traced before the load, so the request comes ahead of any event the load itself may raise.
  trace("banner", "request");
  banner_AD->loadAd(AdRequest::Builder().build());
}

void ADManager::RequestInterstitialAD() {
  interstitial_AD = engine().ads().createInterstitial(build::kInterstitialUnitId);
  trace("interstitial", "request");
  interstitial_AD->loadAd(AdRequest::Builder().build());
}

void ADManager::RequestVideoAD() {
  rewardVideo_AD = &engine().ads().rewardBasedVideo();
  // Of the three requests, only this one names a test device.
  AdRequest request = AdRequest::Builder().addTestDevice(build::kTestDeviceId).build();
  trace("video", "request");
  rewardVideo_AD->loadAd(request, build::kRewardedVideoUnitId);
}

// ---- shows -----------------------------------------------------------------------------

void ADManager::DisplayBanner_AD() {
  // A held banner is enough here; the two full-screen kinds also need isLoaded.
  if (!banner_AD) return;
  trace("banner", "show");
  banner_AD->show();
}

void ADManager::DisplayInterstital_AD() {
  if (!interstitial_AD || !interstitial_AD->isLoaded()) return;
  // Refused while another full-screen advertisement covers the screen: nothing was shown.
  if (!interstitial_AD->show()) return;
  // Reached only when show returned true, so a refused show leaves neither a trace nor a log line.
  trace("interstitial", "show");
  engine().out().log("Adshown");
}

void ADManager::DisplayVideo_AD() {
  if (!rewardVideo_AD || !rewardVideo_AD->isLoaded()) return;
  if (rewardVideo_AD->show()) trace("video", "show");
}

// ---- banner events ---------------------------------------------------------------------

void ADManager::HandleOnAdLoaded(const void*, const AdEventArgs&) { DisplayBanner_AD(); }

void ADManager::HandleOnAdFailedToLoad(const void*, const AdFailedToLoadEventArgs&) {
  RequestBannerAD();
}

void ADManager::HandleOnAdOpened(const void*, const AdEventArgs&) {
  engine().out().log("HandleAdOpened event received");
}

void ADManager::HandleOnAdClosed(const void*, const AdEventArgs&) {
  engine().out().log("HandleAdClosed event received");
}

void ADManager::HandleOnAdLeavingApplication(const void*, const AdEventArgs&) {
  engine().out().log("HandleOnAdLeavingApplication event received");
}

// Does nothing without a banner, which lets onDestroy call it unconditionally.
void ADManager::HandleBannerADEvents(bool subscribe) {
  if (!banner_AD) return;
  BannerView& b = *banner_AD;
  if (subscribe) {
    // The SDK checks the owner handle before each call, so `this` is never used stale.
    b.onAdLoaded.subscribe(handle(),
                           [this](const void* s, const AdEventArgs& a) { HandleOnAdLoaded(s, a); });
    b.onAdFailedToLoad.subscribe(handle(), [this](const void* s, const AdFailedToLoadEventArgs& a) {
      HandleOnAdFailedToLoad(s, a);
    });
    // The SDK's event is onAdOpening, but its handler and log text say Opened.
    b.onAdOpening.subscribe(
        handle(), [this](const void* s, const AdEventArgs& a) { HandleOnAdOpened(s, a); });
    b.onAdClosed.subscribe(handle(),
                           [this](const void* s, const AdEventArgs& a) { HandleOnAdClosed(s, a); });
    b.onAdLeavingApplication.subscribe(handle(), [this](const void* s, const AdEventArgs& a) {
      HandleOnAdLeavingApplication(s, a);
    });
  } else {
    // The handle alone identifies a subscription, so no lambda has to be kept. An event subscribed
    // above needs its matching line here.
    b.onAdLoaded.unsubscribe(handle());
    b.onAdFailedToLoad.unsubscribe(handle());
    b.onAdOpening.unsubscribe(handle());
    b.onAdClosed.unsubscribe(handle());
    b.onAdLeavingApplication.unsubscribe(handle());
  }
}

void ADManager::trace(const char* kind, const char* action) {
  // Tests tracing first, so no event is built when it is off. Callers pass string literals, so
  // both pointers stay valid however long an event is kept.
  if (engine().out().tracing()) engine().out().emit({EventKind::Ad, kind, action});
}

}  // namespace corral
