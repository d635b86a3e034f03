#pragma once
// The store links of the build: each takes the package identifier as the value of `id`.
namespace haul::store {

/// The store's web app page, the link of the share text.
inline constexpr const char* kWebAppPage = "https://play.google.com/store/apps/details?id=";
/// The store application's own deep link to the app page, opened to rate the game.
inline constexpr const char* kAppPageDeepLink = "market://details?id=";

}  // namespace haul::store
