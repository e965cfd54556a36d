// The UI pass's images: one function per ImageStyle, its sizes named (reference pixels, times
// the screen's UI scale, or fractions of the image's height).

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/ad_overlay_layout.h"
#include "platform/engine.h"
#include "platform/gl/ui_geometry.h"
#include "platform/gl/ui_hand.h"
#include "platform/gl/ui_paint.h"
#include "platform/gl/ui_pass.h"
#include "platform/ui.h"

namespace corral::gl {
namespace {

// Panel: a rounded plate with a soft shadow and a lighter inner plate.
constexpr float kPanelRadius = 40, kPanelShadow = 36, kPanelShadowAlpha = 0.35f;
constexpr float kPanelInset = 10, kPanelInnerRadius = 32;
constexpr float kPanelInnerLight = 1.12f, kPanelInnerAlpha = 0.6f;  // the inner plate, lighter
constexpr Color kBackdrop{0.02f, 0.03f, 0.08f, 1};  // a window's dimming of the play behind it

// Title: text of this share of the height; a light one outlined, a dark one shadowed. With a
// caption the title takes the upper part of its rectangle, the caption below.
constexpr float kTitleText = 0.85f, kTitleLight = 0.6f;
constexpr float kCaptionedTitle = 0.55f, kCaptionedTitleRise = 0.2f;
constexpr float kCaption = 0.3f, kCaptionDrop = 0.3f, kCaptionAlpha = 0.85f;
constexpr float kTitleOutline = 3.0f, kTitleShadow = 3.5f, kTitleShadowDrop = 1.4f;
constexpr Color kTitleEdge{0.08f, 0.1f, 0.25f, 1};
constexpr float kTitleOutlineAlpha = 0.75f, kTitleShadowAlpha = 0.3f;

// Button: a plate on a lip that sinks a little while held.
constexpr float kButtonRadiusMost = 34, kButtonLip = 10, kButtonShadow = 18;
constexpr float kButtonPressedScale = 0.97f, kButtonLabel = 0.46f, kButtonLabelLight = 0.78f;
constexpr Color kButtonDarkLabel{0.12f, 0.14f, 0.25f, 1}, kGloss{1, 1, 1, 0.16f};
constexpr float kButtonEdgeDrop = 0.6f, kButtonPressedDrop = 0.45f;  // of the lip
constexpr float kButtonPressedShade = 0.88f, kButtonEdgeShade = 0.7f, kButtonShadowAlpha = 0.3f;
constexpr float kDisabledKeep = 0.6f, kDisabledLift = 0.25f;  // a greyed face: c * keep + lift
// The gloss: a band over the upper face, of the face's height; the label keeps this share of
// the corner radius clear on each side.
constexpr float kGlossRise = 0.55f, kGlossHeight = 0.3f, kGlossRadius = 0.15f;
constexpr float kButtonLabelMargin = 0.6f;

// Icon: a symbol on a round plate, the state in words beside it when there is room.
constexpr float kIconSymbol = 0.62f, kIconStrike = 0.7f, kIconWords = 0.42f, kIconGap = 16;
constexpr float kIconWordsRoom = 2.5f;     // plate diameters the image must span for the words
constexpr float kIconCentred = 1.5f;       // narrower than this many plates: the plate is centred
constexpr std::size_t kIconShortWord = 4;  // a text-only icon's longest short text, bytes
constexpr float kIconLongText = 0.42f, kIconShortText = 0.8f;  // a text-only icon
constexpr Color kIconOff{0.62f, 0.64f, 0.7f, 1}, kIconWordsColor{0.12f, 0.15f, 0.3f, 1};
constexpr Color kIconStrikeColor{0.2f, 0.22f, 0.3f, 0.85f};

// Track, handle, segment, plate and banner.
constexpr float kTrackDrop = 3, kTrackSoft = 4, kHandleShadow = 10, kSegmentInset = 4;
constexpr float kHandleShadowAlpha = 0.35f;
// A filled segment's gloss, in its height: from the left, up, narrower, high, rounded.
constexpr float kSegmentGlossLeft = 0.3f, kSegmentGlossRise = 0.55f, kSegmentGlossLess = 0.6f,
                kSegmentGlossHeight = 0.25f, kSegmentGlossRadius = 0.12f;
constexpr Color kSegmentGloss{1, 1, 1, 0.3f};
constexpr Color kTrackShadow{0.05f, 0.08f, 0.2f, 0.25f};
constexpr Color kSegmentSlotShown{0.16f, 0.2f, 0.4f, 0.55f}, kSegmentSlot{0.1f, 0.14f, 0.3f, 0.35f};
constexpr float kPlateRadiusMost = 28, kBannerRadius = 12, kBannerText = 0.5f;
constexpr Color kBannerTextColor{0.2f, 0.2f, 0.25f, 1};

std::string_view symbolGlyph(IconSymbol s) {
  switch (s) {
    case IconSymbol::Sound:
      return "\u266A";
    case IconSymbol::Vibration:
      return "\u224B";
    case IconSymbol::None:
      break;
  }
  return {};
}

}  // namespace

void UiPass::drawImage(Engine& engine, const GameObject& o, Vec2 screen) {
  const auto* img = o.getComponent<Image>();
  const auto* rt = o.getComponent<RectTransform>();
  if (!img || !rt) return;
  // An unfilled segment still shows its slot; every other style draws only while shown.
  if (!img->shown() && img->style != ImageStyle::Segment) return;
  const ImageLook look{*img, rt->screenRect(screen), uiScale(screen), screen};
  switch (img->style) {
    case ImageStyle::Panel:
      return drawPanel(look);
    case ImageStyle::Title:
      return drawTitle(look);
    case ImageStyle::Button:
      return drawButton(engine, o.getComponent<Button>(), look);
    case ImageStyle::Icon:
      return drawIcon(look);
    case ImageStyle::Track:
      return drawTrack(look);
    case ImageStyle::Handle:
      return drawHandle(look);
    case ImageStyle::Segment:
      return drawSegment(look);
    case ImageStyle::Plate:
      return drawPlate(look);
    case ImageStyle::Banner:
      return drawBanner(look);
    case ImageStyle::Hand:
      return drawHand(look);
  }
}

void UiPass::drawPanel(const ImageLook& l) {
  const float s = l.scale;
  const Color c = l.image.color;
  // A window dims the play behind it, so it reads as the thing to look at now.
  if (l.image.backdrop > 0)
    canvas_.rect({0, 0, l.screen.x, l.screen.y}, 0, withAlpha(kBackdrop, l.image.backdrop));
  canvas_.shadow(l.r, kPanelRadius * s, kPanelShadow * s, kPanelShadowAlpha,
                 solidCore(l.r, kPanelRadius * s, c.a));
  canvas_.rect(l.r, kPanelRadius * s, c);
  canvas_.rect(inset(l.r, kPanelInset * s), kPanelInnerRadius * s,
               withAlpha(shade(c, kPanelInnerLight), kPanelInnerAlpha));
}

void UiPass::drawTitle(const ImageLook& l) {
  const Image& img = l.image;
  const Color c = img.color;
  const bool captioned = !img.caption.empty();
  const float px = l.r.h * (captioned ? kCaptionedTitle : kTitleText);
  const Vec2 at = l.r.center() + Vec2{0, captioned ? l.r.h * kCaptionedTitleRise : 0.0f};
  // A light title gets a dark outline, a dark one a soft shadow: readable over sky, ground
  // and panels alike.
  const bool light = luma(c) > kTitleLight;
  const Color edge = withAlpha(kTitleEdge, (light ? kTitleOutlineAlpha : kTitleShadowAlpha) * c.a);
  const float d = (light ? kTitleOutline : kTitleShadow) * l.scale;
  if (light) {
    for (Vec2 off : {Vec2{d, 0}, Vec2{-d, 0}, Vec2{0, d}, Vec2{0, -d}})
      canvas_.text(img.text, px, at + off, edge, l.r.w);
  }
  canvas_.text(img.text, px, at + Vec2{0, -d * kTitleShadowDrop}, edge, l.r.w);
  canvas_.text(img.text, px, at, c, l.r.w);
  if (captioned)
    canvas_.text(img.caption, l.r.h * kCaption, l.r.center() - Vec2{0, l.r.h * kCaptionDrop},
                 withAlpha(c, kCaptionAlpha), l.r.w);
}

void UiPass::drawButton(Engine& engine, const Button* button, const ImageLook& l) {
  const float s = l.scale;
  const Rect r = l.r;
  const Color c = l.image.color;
  bool held = false;
  const Input& in = engine.input();
  for (int i = 0; i < in.touchCount(); ++i) {
    Touch t = in.getTouch(i);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && r.contains(t.position))
      held = true;
  }
  const bool recent = button && button->pressFeedback(engine.frameClock());
  const bool pressed = (held || recent) && (!button || button->interactable);
  const float radius = std::min(r.h * 0.5f, kButtonRadiusMost * s);
  const float lip = kButtonLip * s;
  const Rect edge = shifted(r, 0, -lip * kButtonEdgeDrop);
  const Rect top =
      pressed ? shifted(scaledAbout(r, kButtonPressedScale), 0, -lip * kButtonPressedDrop) : r;
  Color face = pressed ? shade(c, kButtonPressedShade) : c;
  if (button && !button->interactable)
    face = {c.r * kDisabledKeep + kDisabledLift, c.g * kDisabledKeep + kDisabledLift,
            c.b * kDisabledKeep + kDisabledLift, c.a};
  canvas_.shadow(r, radius, kButtonShadow * s, kButtonShadowAlpha, solidCore(edge, radius, c.a));
  canvas_.rect(edge, radius, shade(c, kButtonEdgeShade), 1.0f,
               solidCore(top, radius, face.a));  // the plate's edge
  canvas_.rect(top, radius, face);
  canvas_.rect(
      {top.x + radius * 0.5f, top.y + top.h * kGlossRise, top.w - radius, top.h * kGlossHeight},
      top.h * kGlossRadius, kGloss);
  const Color label = luma(face) > kButtonLabelLight ? kButtonDarkLabel : Color{1, 1, 1, 1};
  canvas_.text(l.image.text, top.h * kButtonLabel, top.center(), label,
               top.w - 2 * radius * kButtonLabelMargin);
}

void UiPass::drawIcon(const ImageLook& l) {
  const Image& img = l.image;
  const Rect r = l.r;
  const Color c = img.color;
  if (img.symbol == IconSymbol::None) {
    canvas_.text(img.text,
                 r.h * (img.text.size() > kIconShortWord ? kIconLongText : kIconShortText),
                 r.center(), c, r.w);
    return;
  }
  // The symbol on a round plate at the left (green on, grey and struck through off), its
  // words beside it when there is room.
  const bool off = img.symbolOff;
  const float d = std::min(r.w, r.h);
  Rect plate{r.x, r.center().y - d * 0.5f, d, d};
  if (r.w < d * kIconCentred) plate.x = r.center().x - d * 0.5f;
  canvas_.rect(plate, d * 0.5f, withAlpha(off ? kIconOff : kSwitchOn, c.a));
  canvas_.text(symbolGlyph(img.symbol), d * kIconSymbol, plate.center(), {1, 1, 1, c.a});
  if (off)
    canvas_.text("\u2715", d * kIconStrike, plate.center(), withAlpha(kIconStrikeColor, c.a));
  if (r.w >= d * kIconWordsRoom && !img.text.empty()) {
    const float gap = kIconGap * l.scale;
    const float room = r.w - d - gap;
    const float w = std::min(font_.measure(img.text, d * kIconWords), room);
    canvas_.text(img.text, d * kIconWords, {plate.x + d + gap + w * 0.5f, plate.center().y},
                 withAlpha(kIconWordsColor, c.a), room);
  }
}

void UiPass::drawTrack(const ImageLook& l) {
  // The image's colour while the feature is off, the accent while it is on: the state reads
  // at a glance, whichever end the knob rests at.
  const Color c = l.image.color;
  const Color on = kSwitchOn;
  const float k = clamp01(l.image.fill);
  const Color col{c.r + (on.r - c.r) * k, c.g + (on.g - c.g) * k, c.b + (on.b - c.b) * k, c.a};
  const float radius = l.r.h * 0.5f;
  canvas_.rect(shifted(l.r, 0, -kTrackDrop * l.scale), radius, kTrackShadow, kTrackSoft * l.scale,
               solidCore(l.r, radius, col.a));
  canvas_.rect(l.r, radius, col);
}

void UiPass::drawHandle(const ImageLook& l) {
  const float radius = l.r.h * 0.5f;
  canvas_.shadow(l.r, radius, kHandleShadow * l.scale, kHandleShadowAlpha,
                 solidCore(l.r, radius, l.image.color.a));
  canvas_.rect(l.r, radius, l.image.color);
}

void UiPass::drawSegment(const ImageLook& l) {
  // An unfilled segment still shows its slot, so the bar reads as a bar from the start; a
  // shown one (its stage reached) is drawn full to its fill, from the left.
  const bool shown = l.image.shown();
  canvas_.rect(l.r, l.r.h * 0.5f, shown ? kSegmentSlotShown : kSegmentSlot);
  const float fill = clamp01(l.image.fill);
  if (!shown || fill <= 0) return;
  Rect in = inset(l.r, kSegmentInset * l.scale);
  in.w *= fill;
  canvas_.rect(in, in.h * 0.5f, l.image.color);
  canvas_.rect({in.x + in.h * kSegmentGlossLeft, in.y + in.h * kSegmentGlossRise,
                in.w - in.h * kSegmentGlossLess, in.h * kSegmentGlossHeight},
               in.h * kSegmentGlossRadius, kSegmentGloss);
}

void UiPass::drawPlate(const ImageLook& l) {
  canvas_.rect(l.r, std::min(l.r.h * 0.5f, kPlateRadiusMost * l.scale), l.image.color);
}

void UiPass::drawBanner(const ImageLook& l) {
  canvas_.rect(l.r, kBannerRadius * l.scale, l.image.color);
  const std::string_view words =
      l.image.text.empty() ? std::string_view("Ad") : std::string_view(l.image.text);
  canvas_.text(words, l.r.h * kBannerText, l.r.center(), kBannerTextColor, l.r.w);
}

void UiPass::drawHand(const ImageLook& l) {
  for (const UiBlob& b : handBlobs(l.r, l.image.color)) canvas_.rect(b.r, b.radius, b.color);
}

}  // namespace corral::gl
