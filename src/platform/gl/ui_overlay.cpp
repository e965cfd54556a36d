// The UI pass's simulated advertisements: a banner strip at the bottom, or a full-screen card
// with its close button. Sizes in reference pixels, times the screen's UI scale.

#include "platform/ad_overlay_layout.h"
#include "platform/gl/ui_geometry.h"
#include "platform/gl/ui_pass.h"

namespace corral::gl {
namespace {

// The yellow "Ad" badge both carry.
constexpr Color kBadge{1.0f, 0.78f, 0.1f, 1}, kBadgeText{0.15f, 0.12f, 0.05f, 1};

// Banner: a white strip, its badge at the left, the words in the rest.
constexpr float kBannerRadius = 12, kBannerShadow = 14, kBannerShadowAlpha = 0.3f;
constexpr float kBannerBadgeLeft = 16, kBannerBadgeHalfH = 22, kBannerBadgeW = 64,
                kBannerBadgeH = 44, kBannerBadgeRadius = 8, kBannerBadgeText = 30;
// The words are centred 40 right of the middle and get 140 less than the strip's width, so they
// stay between 110 from the left edge, clear of the badge ending at 80, and 30 from the right.
constexpr float kBannerText = 34, kBannerTextShift = 40, kBannerTextRoomLess = 140;
constexpr Color kBannerFace{0.98f, 0.98f, 0.97f, 1}, kBannerTextColor{0.3f, 0.32f, 0.4f, 1};

// Full screen: a dimmed screen, a card in its middle with a badge, a headline, a picture and
// the network's name, and the round close button.
constexpr Color kDim{0.08f, 0.1f, 0.2f, 0.96f}, kCardFace{0.97f, 0.97f, 1.0f, 1};
// The halves place the card's corner from the screen's centre, so they must remain half of the
// width and height for the card to stay centred.
constexpr float kCardHalfW = 300, kCardHalfH = 380, kCardW = 600, kCardH = 760;
constexpr float kCardRadius = 36, kCardShadow = 40, kCardShadowAlpha = 0.5f;
// The top value is measured down to the badge's lower edge: 90 less the height of 56 leaves 34
// above the badge.
constexpr float kCardBadgeLeft = 30, kCardBadgeTop = 90, kCardBadgeW = 84, kCardBadgeH = 56,
                kCardBadgeRadius = 10, kCardBadgeText = 38;
constexpr float kHeadline = 60, kHeadlineRise = 150, kHeadlineRoomLess = 60;
constexpr Color kHeadlineColor{0.15f, 0.18f, 0.35f, 1};
// The picture starts 170 below the card's centre and is 240 high, so it ends 70 above it, under
// the headline centred at 150.
constexpr float kArtHalfW = 150, kArtDrop = 170, kArtW = 300, kArtH = 240, kArtRadius = 24;
constexpr float kArtSymbol = 150;
constexpr Color kVideoArt{0.3f, 0.55f, 0.95f, 1}, kStillArt{0.95f, 0.45f, 0.5f, 1};
constexpr Color kArtSymbolColor{1, 1, 1, 0.95f};
// Measured up from the card's bottom edge, which puts the name 310 below the centre, under the
// picture's lower edge at 170.
constexpr float kNetworkText = 30, kNetworkRise = 70;
constexpr Color kNetworkColor{0.4f, 0.42f, 0.5f, 1};
constexpr float kCloseShadow = 12, kCloseShadowAlpha = 0.4f, kCloseCross = 0.9f, kCloseDrop = 2;
constexpr Color kCloseFace{1, 1, 1, 1}, kCloseCrossColor{0.15f, 0.15f, 0.2f, 1};

}  // namespace

// Called after the images are laid, so the advertisement covers them. A full-screen one suppresses
// the banner, so at most one of the two is drawn.
void UiPass::buildOverlay(const AdOverlay& overlay, Vec2 screen) {
  if (overlay.bannerVisible() && !overlay.fullScreenVisible()) buildBannerAd(screen);
  if (overlay.fullScreenVisible()) buildFullScreenAd(overlay, screen);
}

void UiPass::buildBannerAd(Vec2 screen) {
  const float s = uiScale(screen);
  const Rect b = adBannerRect(screen);
  // The shadow leaves out the core that the face drawn next covers. Both calls must use the same
  // rectangle and radius, and the face must keep an alpha of 1, or the gap would show through. At
  // scale 1 the core begins about 4.7 pixels inside the edge.
  canvas_.shadow(b, kBannerRadius * s, kBannerShadow * s, kBannerShadowAlpha,
                 solidCore(b, kBannerRadius * s, 1));
  canvas_.rect(b, kBannerRadius * s, kBannerFace);
  const Rect badge{b.x + kBannerBadgeLeft * s, b.y + b.h * 0.5f - kBannerBadgeHalfH * s,
                   kBannerBadgeW * s, kBannerBadgeH * s};
  canvas_.rect(badge, kBannerBadgeRadius * s, kBadge);
  canvas_.text("Ad", kBannerBadgeText * s, badge.center(), kBadgeText);
  canvas_.text("Simulated banner", kBannerText * s,
               {b.x + b.w * 0.5f + kBannerTextShift * s, b.center().y}, kBannerTextColor,
               b.w - kBannerTextRoomLess * s);
}

void UiPass::buildFullScreenAd(const AdOverlay& overlay, Vec2 screen) {
  const float s = uiScale(screen);
  // Vertices blend in the order they are laid, so the dimming has to come before the card.
  canvas_.rect({0, 0, screen.x, screen.y}, 0, kDim);
  const Rect card{screen.x * 0.5f - kCardHalfW * s, screen.y * 0.5f - kCardHalfH * s, kCardW * s,
                  kCardH * s};
  canvas_.shadow(card, kCardRadius * s, kCardShadow * s, kCardShadowAlpha,
                 solidCore(card, kCardRadius * s, 1));
  canvas_.rect(card, kCardRadius * s, kCardFace);
  const Rect badge{card.x + kCardBadgeLeft * s, card.y + card.h - kCardBadgeTop * s,
                   kCardBadgeW * s, kCardBadgeH * s};
  canvas_.rect(badge, kCardBadgeRadius * s, kBadge);
  canvas_.text("Ad", kCardBadgeText * s, badge.center(), kBadgeText);
  // Any kind other than "video" gets the general headline, the still picture's colour and the
  // star.
  const bool video = overlay.fullScreenKind() == "video";
  canvas_.text(video ? "Rewarded video" : "Advertisement", kHeadline * s,
               {card.center().x, card.center().y + kHeadlineRise * s}, kHeadlineColor,
               card.w - kHeadlineRoomLess * s);
  const Rect art{card.center().x - kArtHalfW * s, card.center().y - kArtDrop * s, kArtW * s,
                 kArtH * s};
  canvas_.rect(art, kArtRadius * s, video ? kVideoArt : kStillArt);
  // No width limit is passed, so the symbol keeps its full size.
  canvas_.text(video ? "\u25B6" : "\u2605", kArtSymbol * s, art.center(), kArtSymbolColor);
  canvas_.text("Simulated ad network", kNetworkText * s,
               {card.center().x, card.y + kNetworkRise * s}, kNetworkColor);
  // The button's place comes from the screen alone, so changing the card's constants here does not
  // move it. It is laid last to stay on top.
  const Rect close = adCloseRect(screen);
  canvas_.shadow(close, close.h * 0.5f, kCloseShadow * s, kCloseShadowAlpha,
                 solidCore(close, close.h * 0.5f, 1));
  // A radius of half the height rounds the ends fully, which makes a circle when the rectangle is
  // square.
  canvas_.rect(close, close.h * 0.5f, kCloseFace);
  canvas_.text("\u00D7", close.h * kCloseCross, close.center() + Vec2{0, -kCloseDrop * s},
               kCloseCrossColor);
}

}  // namespace corral::gl
