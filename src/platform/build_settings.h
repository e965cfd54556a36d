#pragma once
// Settings of the build: store addresses and advertising identifiers, in one place.
// The advertising values are the ad network's published test identifiers (placeholders that
// never serve paid ads); a release build replaces them here and nowhere else.

namespace corral::build {

// Store pages opened by the store-link buttons, passed unchanged to the URL opener. Web
// addresses: a desktop or a browser opens them as pages, a phone offers them to its store.
inline constexpr const char* kPuzzleUrl =
    "https://play.google.com/store/apps/details?id=com.corral.wordpuzzle";
inline constexpr const char* kColorPaintUrl =
    "https://play.google.com/store/apps/details?id=com.corral.colorpaint";
inline constexpr const char* kRateUsUrl =
    "https://play.google.com/store/apps/details?id=com.corral.game";

// Advertising identifiers. PLACEHOLDERS: the network's public test identifiers.
inline constexpr const char* kAdAppId = "ca-app-pub-3940256099942544~3347511713";
inline constexpr const char* kBannerUnitId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kInterstitialUnitId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kRewardedVideoUnitId = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kTestDeviceId = "33be2250b43a4c2b8b2d6a0d5f8c7e91";

}  // namespace corral::build
