// The SDKs the runtime installed, as the game reaches them.
#include "platform/AdSdk.h"

namespace haul::ads {

namespace {
AdUnitSdk* g_adUnit = nullptr;
VideoAdSdk* g_video = nullptr;
}  // namespace

AdUnitSdk* adUnitSdk() { return g_adUnit; }
VideoAdSdk* videoAdSdk() { return g_video; }

void setSdks(AdUnitSdk* adUnit, VideoAdSdk* video) {
    g_adUnit = adUnit;
    g_video = video;
}

}  // namespace haul::ads
