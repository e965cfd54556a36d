/*
 * Drives the simulated ad network through engine frames and judges it by the events it traces and
 * the state it reports. World wires the network into an Engine both as its ads service and as a
 * frame hook, while AdTrace collects the ad events. Most cases start loads or shows and then
 * advance the clock with runFor, because results arrive in later frames. The two AdEvent cases
 * check which handler an unsubscribe removes and what becomes of queued events once their owner is
 * destroyed.
 */
#include "platform/simads/sim_ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

constexpr float kDt = 1.0f / 60;

struct AdTrace final : EventSink {
  struct Entry {
    double time;
    std::string kind, action;
  };
  void onEvent(double time, std::uint64_t, const Event& e) override {
    if (e.kind == EventKind::Ad) entries.push_back({time, std::string(e.a), std::string(e.b)});
  }
  int count(std::string_view kind, std::string_view action) const {
    int n = 0;
    for (const Entry& x : entries) n += x.kind == kind && x.action == action;
    return n;
  }
  std::vector<Entry> entries;
};

/// A listener component that can go away without unsubscribing.
struct Listener : Behaviour<Listener> {
  static std::string className() { return "Listener"; }
};

struct World {
  explicit World(AdMode mode, bool headless = true, std::uint64_t seed = 1)
      : net(mode, seed, headless), e(services()) {
    e.addFrameHook(&net);
    e.scenes().setScenes({{"S", [](Engine&) {}}});
    e.loadSceneNow(0);
  }
  Services services() {
    Services s;
    s.ads = &net;
    s.events = &trace;
    return s;
  }
  // Steps whole frames, so it can end up to a frame late; the 1e-9 keeps rounding in the summed
  // time from costing an extra frame.
  void runFor(double seconds) {
    const double end = e.clock().time().time + seconds;
    while (e.clock().time().time < end - 1e-9) e.frame(kDt);
  }
  // The order matters: services() runs while e is being built and hands out pointers to net and
  // trace, so both stand above e. Destruction goes in reverse, so the engine is gone before what
  // it points to.
  SimAdNetwork net;
  AdTrace trace;
  Engine e;
};

TEST(SimAdNetwork, ParsesTheThreeModes) {
  EXPECT_EQ(parseAdMode("offline"), AdMode::Offline);
  EXPECT_EQ(parseAdMode("fill"), AdMode::Fill);
  EXPECT_EQ(parseAdMode("nofill"), AdMode::NoFill);
  EXPECT_EQ(parseAdMode("Fill"), std::nullopt);
  EXPECT_EQ(parseAdMode(""), std::nullopt);
}

TEST(SimAdNetwork, LoadsEndAfterTheLatencyAsTheModeSays) {
  struct Case {
    AdMode mode;
    const char* action;
    bool loaded;
  };
  for (Case c : {Case{AdMode::Fill, "loaded", true}, Case{AdMode::NoFill, "failed", false},
                 Case{AdMode::Offline, "failed", false}}) {
    SCOPED_TRACE(c.action + std::string(c.loaded ? " fill" : " no ad"));
    World w(c.mode);
    w.e.frame(kDt);
    const double t0 = w.e.clock().time().time;
    auto banner = w.net.createBanner("b", AdSize::SmartBanner, AdPosition::Bottom);
    auto inter = w.net.createInterstitial("i");
    RewardBasedVideoAd& video = w.net.rewardBasedVideo();
    int loaded = 0, failed = 0;
    banner->onAdLoaded.subscribe({}, [&](const void* s, const AdEventArgs&) {
      EXPECT_EQ(s, banner.get());
      ++loaded;
    });
    banner->onAdFailedToLoad.subscribe({}, [&](const void*, const AdFailedToLoadEventArgs& a) {
      EXPECT_FALSE(a.message.empty());
      ++failed;
    });
    banner->loadAd(AdRequest::Builder().build());
    inter->loadAd(AdRequest::Builder().build());
    video.loadAd(AdRequest::Builder().addTestDevice("dev").build(), "v");

    // Holding back two frames leaves room for runFor's rounding up to a whole frame. The next run
    // adds the full longest latency, which carries the total past it as long as the shortest one
    // exceeds two frames.
    w.runFor(SimAdNetwork::kMinLatency - 2 * kDt);
    EXPECT_TRUE(w.trace.entries.empty()) << "nothing ends before the shortest latency";
    w.runFor(SimAdNetwork::kMaxLatency);
    for (const char* kind : {"banner", "interstitial", "video"}) {
      EXPECT_EQ(w.trace.count(kind, c.action), 1) << kind;
    }
    for (const auto& x : w.trace.entries) {
      EXPECT_GE(x.time - t0, SimAdNetwork::kMinLatency);
      EXPECT_LE(x.time - t0, SimAdNetwork::kMaxLatency + kDt);
    }
    // Three loads, three entries: with the counts above, this rules out a load that reports twice
    // or reports both outcomes.
    EXPECT_EQ(w.trace.entries.size(), 3u);
    EXPECT_EQ(banner->isLoaded(), c.loaded);
    EXPECT_EQ(inter->isLoaded(), c.loaded);
    EXPECT_EQ(video.isLoaded(), c.loaded);
    EXPECT_EQ(loaded, c.loaded ? 1 : 0);
    EXPECT_EQ(failed, c.loaded ? 0 : 1);
  }
}

TEST(SimAdNetwork, TheSeedFixesTheLatencies) {
  // A new World per call means equal results for seed 7 come from the seed, not from carried-over
  // state. Both loads start at the same moment, so their end times reflect the latencies drawn.
  auto times = [](std::uint64_t seed) {
    World w(AdMode::Fill, true, seed);
    auto a = w.net.createInterstitial("i");
    auto b = w.net.createInterstitial("i");
    a->loadAd({});
    b->loadAd({});
    w.runFor(SimAdNetwork::kMaxLatency + kDt);
    std::vector<double> t;
    for (const auto& x : w.trace.entries) t.push_back(x.time);
    return t;
  };
  EXPECT_EQ(times(7), times(7));
  EXPECT_NE(times(7), times(8));
}

TEST(SimAdNetwork, AFullScreenAdCoversUntilClosed) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    World w(AdMode::Fill, headless);
    auto inter = w.net.createInterstitial("i");
    EXPECT_FALSE(inter->show());  // not loaded yet
    EXPECT_FALSE(w.net.fullScreenVisible());
    inter->loadAd({});
    // Loaded alongside the first, so that its refused show below is due to the covered screen and
    // not to a missing load.
    auto second = w.net.createInterstitial("i");
    second->loadAd({});
    w.runFor(SimAdNetwork::kMaxLatency + kDt);

    EXPECT_TRUE(inter->show());
    EXPECT_TRUE(w.net.fullScreenVisible());
    EXPECT_EQ(w.net.fullScreenKind(), "interstitial");
    EXPECT_FALSE(inter->isLoaded()) << "a load shows once";
    EXPECT_FALSE(second->show());  // one at a time: stays loaded for later
    EXPECT_TRUE(second->isLoaded());

    // The two runs bracket the automatic close: 0.1 s before the show time the ad still covers the
    // screen; about 0.1 s after it a headless ad is gone, while a windowed one waits for
    // closeFullScreen.
    w.runFor(SimAdNetwork::kHeadlessShowTime - 0.1);
    EXPECT_TRUE(w.net.fullScreenVisible());
    w.runFor(0.2);
    EXPECT_EQ(w.net.fullScreenVisible(), !headless);
    if (!headless) {
      w.net.closeFullScreen();
      w.e.frame(kDt);
      EXPECT_FALSE(w.net.fullScreenVisible());
    }
    EXPECT_EQ(w.trace.count("interstitial", "closed"), 1);
    w.net.closeFullScreen();  // nothing covers the screen: nothing to close
    w.runFor(0.1);
    EXPECT_EQ(w.trace.count("interstitial", "closed"), 1);

    w.net.rewardBasedVideo().loadAd({}, "v");
    w.runFor(SimAdNetwork::kMaxLatency + kDt);
    EXPECT_TRUE(w.net.rewardBasedVideo().show());
    EXPECT_EQ(w.net.fullScreenKind(), "video");
  }
}

TEST(SimAdNetwork, BannerIsDrawnWhenShownAndLoadedAndGoesWithItsView) {
  World w(AdMode::Fill);
  auto banner = w.net.createBanner("b", AdSize::SmartBanner, AdPosition::Bottom);
  banner->show();  // before the load ends: drawn once it does
  banner->loadAd({});
  EXPECT_FALSE(w.net.bannerVisible());
  w.runFor(SimAdNetwork::kMaxLatency + kDt);
  EXPECT_TRUE(w.net.bannerVisible());
  banner->hide();
  EXPECT_FALSE(w.net.bannerVisible());
  banner->show();
  EXPECT_EQ(w.net.liveBanners(), 1u);
  banner.reset();
  EXPECT_FALSE(w.net.bannerVisible());
  EXPECT_EQ(w.net.liveBanners(), 0u);

  // A view released while loading gets no answer.
  auto pending = w.net.createBanner("b", AdSize::SmartBanner, AdPosition::Bottom);
  pending->loadAd({});
  pending.reset();
  w.runFor(SimAdNetwork::kMaxLatency + kDt);
  // The 1 is the first banner's load; an answer to the released view would make it 2.
  EXPECT_EQ(w.trace.count("banner", "loaded"), 1);
}

TEST(AdEvent, UnsubscribeRemovesTheLatestOfThatOwnerOnly) {
  Engine e;
  AdEvent<AdEventArgs> ev;
  std::vector<int> got;
  // Neither handle gets a subscription: a is tried on an empty list, b on one holding two handlers
  // of the empty owner, and neither call may remove anything.
  Handle a{1, 1}, b{2, 1};
  ev.unsubscribe(a);  // not attached: nothing
  ev.subscribe({}, [&](const void*, const AdEventArgs&) { got.push_back(0); });
  ev.subscribe({}, [&](const void*, const AdEventArgs&) { got.push_back(1); });
  ev.unsubscribe(b);
  EXPECT_EQ(ev.subscribers(), 2u);
  ev.raise(e, nullptr, {});
  EXPECT_EQ(got, (std::vector<int>{0, 1}));
  // Both handlers share the empty owner, so the later one, which pushes 1, goes and the next raise
  // yields 0 alone.
  ev.unsubscribe({});
  got.clear();
  ev.raise(e, nullptr, {});
  EXPECT_EQ(got, (std::vector<int>{0}));
}

TEST(AdEvent, AQueuedEventNeverReachesAnOwnerThatIsGone) {
  World w(AdMode::Fill);
  Listener* l = nullptr;
  w.e.scenes().spawn(
      [&](Engine& en) { l = &en.scenes().createObject("L").addComponent<Listener>(); });
  auto banner = w.net.createBanner("b", AdSize::SmartBanner, AdPosition::Bottom);
  int opened = 0;
  // The listener forgets to unsubscribe.
  banner->onAdOpening.subscribe(l->handle(), [&](const void*, const AdEventArgs&) { ++opened; });
  banner->loadAd({});
  banner->show();
  w.runFor(SimAdNetwork::kMaxLatency + kDt);

  w.net.clickBanner();
  EXPECT_EQ(opened, 0) << "events wait for the hook point";
  w.e.frame(kDt);
  EXPECT_EQ(opened, 1);

  // This click is queued while the listener is alive, but the listener is marked destroyed before
  // the frame that would deliver it, so opened stays at 1.
  w.net.clickBanner();
  w.e.scenes().destroy(l->gameObject());  // marked now, removed at the end of the frame
  w.e.frame(kDt);
  w.net.clickBanner();
  w.e.frame(kDt);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(banner->onAdOpening.subscribers(), 0u) << "the dead owner's handler is dropped";
  // All three clicks are traced, whether or not a handler was left to receive them.
  EXPECT_EQ(w.trace.count("banner", "opened"), 3);
}

}  // namespace
}  // namespace corral
