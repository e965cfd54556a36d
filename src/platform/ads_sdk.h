#pragma once
// The advertising SDK as the game sees it: set-up with an application identifier, banner
// views, interstitials, the shared rewarded-video object and ad requests. The simulated
// network (platform/simads/) implements it on desktop and headless; a phone build puts the
// real SDK behind the same classes.
//
// Threading contract for every implementation: events reach the game only on the main
// thread, from the implementation's FrameHook (services.h) at the engine's hook point.
// An implementation raises them through AdEvent::raise, which skips handlers whose owning
// component no longer exists.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_registry.h"

namespace corral {

enum class AdSize {
  Banner,       // 320 x 50
  SmartBanner,  // full screen width, height by screen size
};

enum class AdPosition { Top, Bottom };

/// What accompanies a load. Built with AdRequest::Builder.
struct AdRequest {
  std::vector<std::string> testDevices;
  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& addTestDevice(std::string_view deviceId) {
    request_.testDevices.emplace_back(deviceId);
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

/// Arguments of the plain events (loaded, opening, closed, leaving the application).
struct AdEventArgs {};

/// Arguments of a failed load.
struct AdFailedToLoadEventArgs {
  std::string message;
};

/// One event of an ad object. Handlers belong to an owner component: a handler whose owner
/// is gone is never called, even when the owner forgot to unsubscribe. Subscriptions stack;
/// unsubscribe removes the most recent one of that owner.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(const void* sender, const Args& args)>;

  /// An empty owner is never checked (listeners that are not components).
  void subscribe(Handle owner, Handler handler) { subs_.push_back({owner, std::move(handler)}); }
  /// Detaching a handler that is not attached does nothing.
  void unsubscribe(Handle owner) {
    for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
      if (it->owner == owner) {
        subs_.erase(std::next(it).base());
        return;
      }
    }
  }
  std::size_t subscribers() const { return subs_.size(); }

  /// Calls the handlers attached at the moment of the call, in the order attached. Only from
  /// a FrameHook. The caller keeps `sender` alive: a handler may drop the game's reference.
  void raise(Engine& engine, const void* sender, const Args& args) {
    std::vector<Sub> snapshot = subs_;
    for (const Sub& s : snapshot) {
      if (s.owner && !alive(engine, s.owner)) {
        unsubscribe(s.owner);
        continue;
      }
      s.handler(sender, args);
    }
  }

 private:
  struct Sub {
    Handle owner;
    Handler handler;
  };
  static bool alive(Engine& engine, Handle owner) {
    Component* c = engine.scenes().resolve(owner);
    return c && !c->removed();
  }
  std::vector<Sub> subs_;
};

/// A banner view. A shown banner is drawn once it has loaded (showing before the load ends
/// is allowed and takes effect then).
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool isLoaded() const = 0;

  AdEvent<AdEventArgs> onAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> onAdFailedToLoad;
  AdEvent<AdEventArgs> onAdOpening;  // the advertisement takes the screen
  AdEvent<AdEventArgs> onAdClosed;   // the advertisement gives the screen back
  AdEvent<AdEventArgs> onAdLeavingApplication;
};

/// A full-screen advertisement between screens. Shown at most once per load.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  /// Whether it took the screen: a loaded one is refused while another full-screen
  /// advertisement covers the screen, and stays loaded.
  virtual bool show() = 0;
};

/// The SDK's single shared rewarded-video object.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void loadAd(const AdRequest& request, std::string_view unitId) = 0;
  virtual bool isLoaded() const = 0;
  /// Whether it took the screen, as for an interstitial.
  virtual bool show() = 0;
};

/// The SDK. Views and interstitials live as long as the game holds them; releasing the last
/// reference releases the view (a pending load of it is dropped). The SDK outlives the engine.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view unitId) = 0;
  virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
};

/// No SDK: every load stays pending forever, so nothing is ever shown.
class NullAdsSdk final : public AdsSdk {
 public:
  void initialize(std::string_view) override {}
  std::shared_ptr<BannerView> createBanner(std::string_view, AdSize, AdPosition) override {
    return std::make_shared<Banner>();
  }
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view) override {
    return std::make_shared<Interstitial>();
  }
  RewardBasedVideoAd& rewardBasedVideo() override { return video_; }

 private:
  struct Banner final : BannerView {
    void loadAd(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
    bool isLoaded() const override { return false; }
  };
  struct Interstitial final : InterstitialAd {
    void loadAd(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    bool show() override { return false; }
  };
  struct Video final : RewardBasedVideoAd {
    void loadAd(const AdRequest&, std::string_view) override {}
    bool isLoaded() const override { return false; }
    bool show() override { return false; }
  };
  Video video_;
};

}  // namespace corral
