#pragma once
// A simulated ad network behind the SDK interface, for desktop and headless runs. Loads end
// after a seeded latency and succeed or fail by the mode; a shown interstitial or video
// covers the screen until closed (headless: it closes itself); a shown banner sits at the
// bottom of the screen once loaded. Every outcome reaches the game at the engine's hook
// point (add the network with Engine::addFrameHook).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/random.h"
#include "platform/services.h"

namespace corral {

enum class AdMode {
  Offline,  // no network: every load fails
  Fill,     // every load succeeds
  NoFill,   // the network answers but has no advertisement
};

/// "offline", "fill", "nofill"; anything else: none.
std::optional<AdMode> parseAdMode(std::string_view text);

class SimAdNetwork final : public AdsSdk, public FrameHook, public AdOverlay {
 public:
  static constexpr float kMinLatency = 0.5f;
  static constexpr float kMaxLatency = 2.0f;
  /// How long a full-screen advertisement stays when no one can press its close button.
  static constexpr float kHeadlessShowTime = 3.0f;

  SimAdNetwork(AdMode mode, std::uint64_t seed, bool headless);
  ~SimAdNetwork() override;

  // AdsSdk
  void initialize(std::string_view appId) override;
  std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view unitId) override;
  RewardBasedVideoAd& rewardBasedVideo() override;

  // FrameHook: ends due loads and shows, delivers queued events.
  void dispatch(Engine& engine) override;

  // AdOverlay
  bool bannerVisible() const override;
  bool fullScreenVisible() const override;
  std::string_view fullScreenKind() const override;
  /// Takes effect at the next hook point.
  void closeFullScreen() override;

  /// The player taps the visible banner: it opens, leaves the application and closes again,
  /// delivered at the next hook point. Nothing when no banner is visible.
  void clickBanner();

  /// What the game passed to the SDK, in call order (the most recent calls of a long run).
  struct Call {
    std::string what;  // "initialize", "banner", "interstitial", "video"
    std::string id;    // application or unit identifier
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Bottom;
    std::vector<std::string> testDevices;  // loads only
  };
  const std::vector<Call>& calls() const { return calls_; }
  /// Banner views the game still holds.
  std::size_t liveBanners() const;
  AdMode mode() const { return mode_; }

  struct Ad;  // one ad object's state; defined in the .cpp

 private:
  struct Pending;
  void requestLoad(Ad& ad, const AdRequest& request, std::string_view unitId);
  bool showFullScreen(Ad& ad);
  void deliver(Engine& engine, const Pending& p);
  void record(Call c);

  AdMode mode_;
  bool headless_;
  Random random_;
  double now_ = 0;  // game time of the last hook point
  std::uint64_t seq_ = 0;
  std::uint64_t showId_ = 0;
  std::vector<Pending> pending_;
  std::vector<std::weak_ptr<Ad>> banners_;
  std::shared_ptr<Ad> showing_;  // the full-screen ad covering the screen, kept until closed
  std::shared_ptr<Ad> video_;
  std::vector<Call> calls_;
};

}  // namespace corral
