/*
 * Runs ADManager in a headless engine against a simulated ad network and checks what it requests,
 * shows and reports. World joins the engine, the network and two recorders, and the scene
 * functions fill each loaded scene. Tests load a scene, advance time in fixed frames and ask for
 * shows by operation name, as the game's scripts do. Results are then read from the network's call
 * list and visibility state, the event trace and the log. These records span a whole World and are
 * not cleared by a scene load, so expected counts add up over the scenes played.
 */
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/build_settings.h"
#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/headless/recording.h"
#include "platform/scene_registry.h"
#include "platform/simads/sim_ad_network.h"

namespace corral {
namespace {

// One frame at 60 frames a second.
constexpr float kDt = 1.0f / 60;

// Flattens each advertisement event to one "a b" string, such as "banner request", so order and
// counts can be compared as plain text; other kinds of event are dropped.
struct AdTrace final : EventSink {
  void onEvent(double, std::uint64_t, const Event& e) override {
    if (e.kind == EventKind::Ad) entries.push_back(std::string(e.a) + " " + std::string(e.b));
  }
  int count(std::string_view entry) const {
    return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
  }
  std::vector<std::string> entries;
};

/// Stands in for the start menu: asks for the banner by name when it starts.
struct StartMenuScript : Behaviour<StartMenuScript> {
  static std::string className() { return "StartMenuScript"; }
  void start() override { engine().calls().call(adManger, "DisplayBanner_AD"); }
  ComponentRef adManger;
};

/// Counts frames: play goes on whatever the advertisements do.
struct Ticker : Behaviour<Ticker> {
  static std::string className() { return "Ticker"; }
  void update() override { ++frames; }
  int frames = 0;
};

// Nothing here asks for the banner, so in a level it can only appear through the manager's own
// handlers.
void levelScene(Engine& e) {
  e.scenes().createObject("ADManager").addComponent<ADManager>();
  e.scenes().createObject("Ticker").addComponent<Ticker>();
}

void startMenuScene(Engine& e) {
  auto& ads = e.scenes().createObject("ADManager").addComponent<ADManager>();
  // The reference is set while the scene is being built, before the start step in which the script
  // uses it.
  e.scenes().createObject("StartMenu").addComponent<StartMenuScript>().adManger = &ads;
  e.scenes().createObject("Ticker").addComponent<Ticker>();
}

// Member order matters: the engine comes last because services() hands it pointers to the network,
// trace and log, which must be constructed before it and outlive it.
struct World {
  explicit World(AdMode mode) : net(mode, 1, true), e(services()) {
    // The network works from the engine's frames, so the reports of a click reach the manager only
    // once a frame has run.
    e.addFrameHook(&net);
    // Position in this list is the scene index: 0 is the menu, 1 and 2 are levels.
    e.scenes().setScenes(
        {{"StartMenu", startMenuScene}, {"Level1", levelScene}, {"Level2", levelScene}});
  }
  Services services() {
    Services s;
    s.ads = &net;
    s.events = &trace;
    s.log = &log;
    return s;
  }
  // Runs whole frames until the clock has moved on by `seconds`. The small slack keeps rounding in
  // the summed time from adding a frame: runFor(1) is 60 frames, which the Ticker check relies on.
  void runFor(double seconds) {
    const double end = e.clock().time().time + seconds;
    while (e.clock().time().time < end - 1e-9) e.frame(kDt);
  }
  void load(int scene) {
    e.scenes().load(scene);
    e.frame(kDt);  // the load, then the start step
  }
  // Looked up afresh at each call, because a scene load replaces the manager; needs a loaded
  // scene.
  ADManager& ads() { return *e.scenes().find("ADManager")->getComponent<ADManager>(); }
  // A plain load leaves the banner without handlers. Disabling detaches them, and enabling
  // attaches them to whichever banner exists at that moment.
  void reenable() {
    ads().setEnabled(false);
    ads().setEnabled(true);
  }
  int logged(std::string_view line) const {
    return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
  }
  // Counts first requests and retries alike, since both create a new banner.
  int banners() const {
    return static_cast<int>(std::count_if(net.calls().begin(), net.calls().end(),
                                          [](const auto& c) { return c.what == "createBanner"; }));
  }
  SimAdNetwork net;
  AdTrace trace;
  RecordingLog log;
  Engine e;
};

// Time enough for a load to be answered: the longest latency plus two frames of slack.
constexpr double kLoaded = SimAdNetwork::kMaxLatency + 2 * kDt;

TEST(ADManager, StartSetsUpTheSdkThenRequestsBannerInterstitialVideo) {
  World w(AdMode::Fill);
  // Unlike World::load, this runs no frame, so the manager exists but its start step is still to
  // come.
  w.e.loadSceneNow(1);
  ADManager& m = w.ads();
  // Shows asked before the start step find nothing to show.
  for (const char* op : {"DisplayBanner_AD", "DisplayInterstital_AD", "DisplayVideo_AD"})
    EXPECT_TRUE(w.e.calls().call(&m, op));
  EXPECT_FALSE(m.banner_AD || m.interstitial_AD || m.rewardVideo_AD);
  EXPECT_TRUE(w.net.calls().empty());

  w.e.frame(kDt);
  const auto& calls = w.net.calls();
  // Asserted, because the checks below index into the list.
  ASSERT_EQ(calls.size(), 6u);
  std::vector<std::string> what, ids;
  for (const auto& c : calls) what.push_back(c.what), ids.push_back(c.id);
  EXPECT_EQ(what,
            (std::vector<std::string>{"initialize", "createBanner", "loadBanner",
                                      "createInterstitial", "loadInterstitial", "loadVideo"}));
  EXPECT_EQ(ids,
            (std::vector<std::string>{build::kAdAppId, build::kBannerUnitId, build::kBannerUnitId,
                                      build::kInterstitialUnitId, build::kInterstitialUnitId,
                                      build::kRewardedVideoUnitId}));
  EXPECT_EQ(calls[1].size, AdSize::SmartBanner);
  EXPECT_EQ(calls[1].position, AdPosition::Bottom);
  // Only the video request, calls[5], names a test device; the banner and interstitial requests
  // carry none.
  EXPECT_TRUE(calls[2].testDevices.empty());
  EXPECT_TRUE(calls[4].testDevices.empty());
  EXPECT_EQ(calls[5].testDevices, std::vector<std::string>{build::kTestDeviceId});
  EXPECT_EQ(w.trace.entries,
            (std::vector<std::string>{"banner request", "interstitial request", "video request"}));
  // The video object belongs to the network, which is why the list above has a loadVideo but no
  // create call for it.
  EXPECT_EQ(m.rewardVideo_AD, &w.net.rewardBasedVideo());
}

TEST(ADManager, PlayThroughTheScenesInEveryMode) {
  struct Case {
    AdMode mode;
    bool fills;
  };
  for (Case c :
       {Case{AdMode::Offline, false}, Case{AdMode::NoFill, false}, Case{AdMode::Fill, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    World w(c.mode);
    w.load(0);
    w.runFor(3);
    EXPECT_EQ(w.net.bannerVisible(), c.fills) << "the start menu's banner";
    // The show is traced when it is asked for, so the count is 1 even in the modes where no banner
    // appears.
    EXPECT_EQ(w.trace.count("banner show"), 1);

    // Each level is visited twice, so returning to an earlier scene is covered too.
    for (int level : {1, 2, 1, 2}) {
      w.load(level);
      w.runFor(3);
      EXPECT_FALSE(w.net.bannerVisible()) << "a level shows no banner";
      w.e.calls().call(&w.ads(), "DisplayInterstital_AD");  // the level-complete window
      EXPECT_EQ(w.net.fullScreenVisible(), c.fills);
      const int frames = w.e.scenes().find("Ticker")->getComponent<Ticker>()->frames;
      w.runFor(1);
      EXPECT_EQ(w.e.scenes().find("Ticker")->getComponent<Ticker>()->frames, frames + 60)
          << "nothing pauses play";
    }
    EXPECT_EQ(w.net.liveBanners(), 1u) << "earlier scenes' banners are released";
    EXPECT_EQ(w.logged("Adshown"), c.fills ? 4 : 0);
    EXPECT_EQ(w.trace.count("interstitial show"), c.fills ? 4 : 0);
    // One banner for the menu and one for each of the four level loads; a retry after a failed
    // load would push the count above 5.
    EXPECT_EQ(w.banners(), 5) << "no retries while no handler is attached";
  }
}

TEST(ADManager, InterstitialOnlyWhenLoadedAndOncePerLevel) {
  World w(AdMode::Fill);
  w.load(1);
  // The request is dropped, not remembered: the interstitial loads during the next five seconds
  // and still does not appear.
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");  // the level ended before the load did
  w.runFor(5);
  EXPECT_FALSE(w.net.fullScreenVisible()) << "no later interstitial follows";
  EXPECT_EQ(w.logged("Adshown"), 0);

  w.load(2);
  w.runFor(kLoaded);
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");
  // The second request in a row must add neither a show nor a log line.
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");
  EXPECT_EQ(w.logged("Adshown"), 1);
  EXPECT_EQ(w.net.fullScreenKind(), "interstitial");
  // The simulated network closes a full-screen ad by itself after its show time; the extra frame
  // lets that take effect.
  w.runFor(SimAdNetwork::kHeadlessShowTime + kDt);
  EXPECT_FALSE(w.net.fullScreenVisible());
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");
  EXPECT_FALSE(w.net.fullScreenVisible()) << "no new interstitial within the scene";

  // The rewarded video shows without a log line.
  const auto lines = w.log.lines.size();
  w.e.calls().call(&w.ads(), "DisplayVideo_AD");
  EXPECT_EQ(w.net.fullScreenKind(), "video");
  EXPECT_EQ(w.log.lines.size(), lines);
  EXPECT_EQ(w.trace.count("video show"), 1);
}

// A loaded interstitial asked for while the rewarded video covers the screen is not shown:
// no "Adshown"; once the screen is free, the next show is the one that happens.
TEST(ADManager, AdshownOnlyForAShowThatHappens) {
  World w(AdMode::Fill);
  w.load(1);
  w.runFor(kLoaded);
  w.e.calls().call(&w.ads(), "DisplayVideo_AD");
  ASSERT_EQ(w.net.fullScreenKind(), "video");
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");
  EXPECT_EQ(w.logged("Adshown"), 0);
  EXPECT_EQ(w.trace.count("interstitial show"), 0);
  EXPECT_EQ(w.net.fullScreenKind(), "video");
  w.runFor(SimAdNetwork::kHeadlessShowTime + kDt);
  ASSERT_FALSE(w.net.fullScreenVisible());
  // The refused request did not use up the loaded interstitial, so this one shows it without a new
  // load.
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");
  EXPECT_EQ(w.logged("Adshown"), 1);
  EXPECT_EQ(w.net.fullScreenKind(), "interstitial");
  w.runFor(SimAdNetwork::kHeadlessShowTime + kDt);
  w.e.calls().call(&w.ads(), "DisplayInterstital_AD");
  EXPECT_EQ(w.logged("Adshown"), 1) << "each load shows once";
}

TEST(ADManager, BannerHandlersRunOnlyWhileAttached) {
  World w(AdMode::Fill);
  w.load(1);
  w.reenable();  // attaches the handlers to the banner being loaded
  w.runFor(kLoaded);
  // No script in a level asks for the banner, so its visibility proves that the handler ran.
  EXPECT_TRUE(w.net.bannerVisible()) << "a loaded report shows the banner";
  EXPECT_EQ(w.trace.count("banner show"), 1);

  w.net.clickBanner();
  w.e.frame(kDt);
  // One click produces three reports in this order. The whole log is compared, so the earlier
  // loaded report must have written no line.
  EXPECT_EQ(w.log.lines, (std::vector<std::string>{"HandleAdOpened event received",
                                                   "HandleOnAdLeavingApplication event received",
                                                   "HandleAdClosed event received"}));
  w.ads().setEnabled(false);  // detaches
  w.net.clickBanner();
  w.e.frame(kDt);
  EXPECT_EQ(w.log.lines.size(), 3u);
}

TEST(ADManager, AFailedBannerIsRetriedOncePerAttachment) {
  World w(AdMode::NoFill);
  w.load(1);
  w.runFor(kLoaded);
  EXPECT_EQ(w.banners(), 1) << "no handlers: no retry";

  w.load(2);
  w.reenable();
  w.reenable();  // detach, attach again: still one attachment
  w.runFor(kLoaded);
  // One banner each for Level1 and Level2, plus one retry. Handlers stacked by the second
  // reenable() would have requested a fourth.
  EXPECT_EQ(w.banners(), 3) << "the failure requested one new banner";
  EXPECT_EQ(w.trace.count("banner request"), 3);
  w.runFor(kLoaded);
  // The retry fails as well in this mode, but with no handlers on it the failure does not start an
  // endless chain of requests.
  EXPECT_EQ(w.banners(), 3) << "the new banner has no handlers";

  // A failure is not reported again to handlers attached afterwards, so the count stays at 3.
  w.reenable();  // attaches to the new banner, which has already failed
  w.runFor(kLoaded);
  EXPECT_EQ(w.banners(), 3);
}

// The same click logs three lines while the manager lives, so an empty log here means its reports
// were dropped, both when a load replaces the manager and when its object is destroyed.
TEST(ADManager, AnEventQueuedForAManagerThatIsGoneIsDropped) {
  for (bool sceneLoad : {false, true}) {
    SCOPED_TRACE(sceneLoad ? "scene load" : "object removed");
    World w(AdMode::Fill);
    w.load(1);
    w.reenable();
    w.runFor(kLoaded);
    w.net.clickBanner();  // queued for the next hook point
    if (sceneLoad) {
      w.e.scenes().load(2);
    } else {
      w.e.scenes().destroy(w.ads().gameObject());
    }
    w.runFor(0.1);
    EXPECT_TRUE(w.log.lines.empty());
  }
}

TEST(ADManager, WithoutAnSdkNothingIsShown) {
  RecordingLog log;
  Services s;
  s.log = &log;
  // The services carry a log but no ad network.
  Engine e(s);
  e.scenes().setScenes({{"Level1", levelScene}});
  e.loadSceneNow(0);
  e.frame(kDt);
  ADManager& m = *e.scenes().find("ADManager")->getComponent<ADManager>();
  // The manager still fills all three fields, so the shows below go through real objects rather
  // than stopping at null ones.
  EXPECT_TRUE(m.banner_AD && m.interstitial_AD && m.rewardVideo_AD);
  // Five seconds of frames, after which the interstitial still does not count as loaded: asking
  // for it logs no "Adshown".
  for (int i = 0; i < 300; ++i) e.frame(kDt);
  for (const char* op : {"DisplayBanner_AD", "DisplayInterstital_AD", "DisplayVideo_AD"})
    e.calls().call(&m, op);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace corral
