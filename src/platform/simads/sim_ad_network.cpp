/*
 * Simulates an advertisement network on the engine's clock. Loads, closes and clicks are queued as
 * Pending entries with a due time, and dispatch delivers those that are due, setting ad states,
 * tracing events and raising the banners' handlers. The mode decides whether a load succeeds, and
 * a seeded generator its latency. The game owns banners and interstitials, while the network owns
 * the single video and holds whichever full-screen ad is showing. now_ moves only in dispatch, so
 * delays count from the last dispatch.
 */
#include "platform/simads/sim_ad_network.h"

#include <algorithm>

#include "platform/game_clock.h"
#include "platform/game_output.h"

namespace corral {

std::optional<AdMode> parseAdMode(std::string_view text) {
  if (text == "offline") return AdMode::Offline;
  if (text == "fill") return AdMode::Fill;
  if (text == "nofill") return AdMode::NoFill;
  return std::nullopt;
}

// A load takes the state to Loading, then to Loaded or Failed; showing a full-screen ad takes it
// to Shown, and only another load leads out of there. An ad must be owned by a shared_ptr, or its
// weak pointer would be empty and no answer would reach it.
struct SimAdNetwork::Ad : std::enable_shared_from_this<Ad> {
  enum class State { Idle, Loading, Loaded, Failed, Shown };

  Ad(SimAdNetwork& n, std::string_view k, std::string_view unit) : net(n), kind(k), unitId(unit) {}
  virtual ~Ad() = default;
  virtual BannerView* banner() { return nullptr; }
  void load(const AdRequest& r, std::string_view unit) { net.requestLoad(*this, r, unit); }
  bool showFullScreen() { return net.showFullScreen(*this); }

  SimAdNetwork& net;
  std::string_view kind;  // "banner", "interstitial", "video": the trace's names
  std::string unitId;
  State state = State::Idle;
  std::uint32_t generation = 0;  // bumped by every load; a stale answer is dropped
  bool shown = false;            // banners: asked to show
};

struct SimAdNetwork::Pending {
  enum class What { LoadEnd, Close, Click };
  What what;
  double due;
  std::uint64_t seq;
  std::weak_ptr<Ad> ad;  // weak: a view the game released gets no answer
  std::uint32_t generation = 0;
  bool success = false;
  std::uint64_t showId = 0;

  Pending(What w, double d, std::uint64_t s) : what(w), due(d), seq(s) {}
};

namespace {

using State = SimAdNetwork::Ad::State;

class SimBanner final : public SimAdNetwork::Ad, public BannerView {
 public:
  using Ad::Ad;
  BannerView* banner() override { return this; }
  void loadAd(const AdRequest& r) override;
  // Independent of loading: a banner shown before its load ends becomes visible when the load
  // succeeds.
  void show() override { shown = true; }
  void hide() override { shown = false; }
  bool isLoaded() const override { return state == State::Loaded; }
};

class SimInterstitial final : public SimAdNetwork::Ad, public InterstitialAd {
 public:
  using Ad::Ad;
  void loadAd(const AdRequest& r) override;
  bool isLoaded() const override { return state == State::Loaded; }
  bool show() override;
};

class SimVideo final : public SimAdNetwork::Ad, public RewardBasedVideoAd {
 public:
  using Ad::Ad;
  void loadAd(const AdRequest& r, std::string_view unit) override;
  bool isLoaded() const override { return state == State::Loaded; }
  bool show() override;
};

void emitAd(Engine& e, std::string_view kind, std::string_view action) {
  if (e.out().tracing()) e.out().emit({EventKind::Ad, kind, action});
}

}  // namespace

void SimBanner::loadAd(const AdRequest& r) { load(r, unitId); }
void SimInterstitial::loadAd(const AdRequest& r) { load(r, unitId); }
bool SimInterstitial::show() { return showFullScreen(); }
void SimVideo::loadAd(const AdRequest& r, std::string_view unit) {
  unitId = unit;
  load(r, unitId);
}
bool SimVideo::show() { return showFullScreen(); }

SimAdNetwork::SimAdNetwork(AdMode mode, std::uint64_t seed, bool headless)
    : mode_(mode),
      headless_(headless),
      random_(seed),
      video_(std::make_shared<SimVideo>(*this, "video", "")) {}

SimAdNetwork::~SimAdNetwork() = default;

void SimAdNetwork::record(Call c) {
  // A long session makes a few calls per scene: keep the recent ones, not all of them.
  constexpr std::size_t kKept = 256;
  // At 256 calls the oldest 128 go at once, leaving 129 after the push, so the list is not shifted
  // on every call.
  if (calls_.size() >= kKept) calls_.erase(calls_.begin(), calls_.begin() + kKept / 2);
  calls_.push_back(std::move(c));
}

void SimAdNetwork::initialize(std::string_view appId) {
  Call c;
  c.what = "initialize";
  c.id = std::string(appId);
  record(std::move(c));
}

std::shared_ptr<BannerView> SimAdNetwork::createBanner(std::string_view unitId, AdSize size,
                                                       AdPosition position) {
  auto b = std::make_shared<SimBanner>(*this, "banner", unitId);
  Call c;
  c.what = "createBanner";
  c.id = std::string(unitId);
  c.size = size;
  c.position = position;
  record(std::move(c));
  // The list holds weak pointers, so released banners are cleared out here. Creation order stays,
  // and clickBanner picks the first visible banner in that order.
  std::erase_if(banners_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
  banners_.push_back(b);
  return b;
}

std::shared_ptr<InterstitialAd> SimAdNetwork::createInterstitial(std::string_view unitId) {
  Call c;
  c.what = "createInterstitial";
  c.id = std::string(unitId);
  record(std::move(c));
  return std::make_shared<SimInterstitial>(*this, "interstitial", unitId);
}

RewardBasedVideoAd& SimAdNetwork::rewardBasedVideo() { return static_cast<SimVideo&>(*video_); }

void SimAdNetwork::requestLoad(Ad& ad, const AdRequest& request, std::string_view unitId) {
  Call c;
  c.what = ad.kind == "banner"  ? "loadBanner"
           : ad.kind == "video" ? "loadVideo"
                                : "loadInterstitial";
  c.id = std::string(unitId);
  c.testDevices = request.testDevices;
  record(std::move(c));

  // Any answer still queued for an earlier load now has an older generation and is dropped. A
  // loaded ad loses its Loaded state until the new answer comes.
  ++ad.generation;
  ad.state = State::Loading;
  // Latency is drawn in every mode, so one seed gives the same series of loads the same delays
  // whether ads fill or not.
  Pending p(Pending::What::LoadEnd, now_ + random_.range(kMinLatency, kMaxLatency), seq_++);
  p.ad = ad.weak_from_this();
  p.generation = ad.generation;
  p.success = mode_ == AdMode::Fill;
  pending_.push_back(std::move(p));
}

bool SimAdNetwork::showFullScreen(Ad& ad) {
  // One full-screen advertisement at a time; each load shows once.
  if (ad.state != State::Loaded || showing_) return false;
  ad.state = State::Shown;
  // This reference keeps the ad alive while it shows, even if the game lets go of it.
  showing_ = ad.shared_from_this();
  ++showId_;
  if (headless_) {
    Pending p(Pending::What::Close, now_ + kHeadlessShowTime, seq_++);
    p.showId = showId_;
    pending_.push_back(std::move(p));
  }
  return true;
}

// The close waits for a dispatch. If the ad has closed by then, or another is showing, deliver
// finds no ad or a different showId and does nothing.
void SimAdNetwork::closeFullScreen() {
  if (!showing_) return;
  Pending p(Pending::What::Close, now_, seq_++);
  p.showId = showId_;
  pending_.push_back(std::move(p));
}

void SimAdNetwork::clickBanner() {
  for (const auto& w : banners_) {
    auto b = w.lock();
    if (b && b->shown && b->state == State::Loaded) {
      Pending p(Pending::What::Click, now_, seq_++);
      p.ad = b;
      p.generation = b->generation;
      pending_.push_back(std::move(p));
      return;
    }
  }
}

void SimAdNetwork::dispatch(Engine& engine) {
  now_ = engine.clock().time().time;
  // Earliest due first, ties in the order queued; a delivery may queue more (a retried
  // banner), which waits for its own latency.
  for (;;) {
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->due > now_) continue;
      // Entries due at 2.0, 2.0 and 1.5 with seq 4, 5 and 9 come out as 9, 4, 5.
      if (next == pending_.end() || it->due < next->due ||
          (it->due == next->due && it->seq < next->seq))
        next = it;
    }
    if (next == pending_.end()) break;
    // Taken out before delivery: a handler may queue more, which could move the elements and
    // invalidate next.
    Pending p = std::move(*next);
    pending_.erase(next);
    deliver(engine, p);
  }
}

void SimAdNetwork::deliver(Engine& engine, const Pending& p) {
  switch (p.what) {
    case Pending::What::LoadEnd: {
      std::shared_ptr<Ad> ad = p.ad.lock();  // held: a handler may release the game's copy
      if (!ad || ad->generation != p.generation || ad->state != State::Loading) return;
      // Set before the handlers run, so isLoaded is right inside them and a handler may start a
      // new load without having its state overwritten.
      ad->state = p.success ? State::Loaded : State::Failed;
      emitAd(engine, ad->kind, p.success ? "loaded" : "failed");
      // Full-screen ads raise nothing here; their state is read through isLoaded.
      if (BannerView* b = ad->banner()) {
        if (p.success) {
          b->onAdLoaded.raise(engine, b, {});
        } else {
          b->onAdFailedToLoad.raise(engine, b,
                                    {mode_ == AdMode::Offline ? "Network Error" : "No fill"});
        }
      }
      return;
    }
    case Pending::What::Close:
      if (!showing_ || p.showId != showId_) return;
      // Traced before the reset, since kind is read through showing_. The ad's state stays Shown,
      // so it needs a new load before it can show again.
      emitAd(engine, showing_->kind, "closed");
      showing_.reset();
      return;
    case Pending::What::Click: {
      std::shared_ptr<Ad> ad = p.ad.lock();
      // A reload between the click and its delivery cancels the click. The banner pointer below is
      // not null because clickBanner queues only banners, and ad keeps it alive through the three
      // handlers.
      if (!ad || ad->generation != p.generation) return;
      BannerView* b = ad->banner();
      emitAd(engine, "banner", "opened");
      b->onAdOpening.raise(engine, b, {});
      emitAd(engine, "banner", "leftapp");
      b->onAdLeavingApplication.raise(engine, b, {});
      emitAd(engine, "banner", "closed");
      b->onAdClosed.raise(engine, b, {});
      return;
    }
  }
}

bool SimAdNetwork::bannerVisible() const {
  for (const auto& w : banners_) {
    auto b = w.lock();
    if (b && b->shown && b->state == State::Loaded) return true;
  }
  return false;
}

bool SimAdNetwork::fullScreenVisible() const { return showing_ != nullptr; }

std::string_view SimAdNetwork::fullScreenKind() const {
  return showing_ ? showing_->kind : std::string_view();
}

// Expired entries stay in the list until the next createBanner, so the plain size of banners_
// could count too many.
std::size_t SimAdNetwork::liveBanners() const {
  return static_cast<std::size_t>(std::count_if(
      banners_.begin(), banners_.end(), [](const std::weak_ptr<Ad>& w) { return !w.expired(); }));
}

}  // namespace corral
