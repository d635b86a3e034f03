#pragma once
// The game's side of the Windows-phone ad bridge: asks the host (through AdManagerWP8's
// callbacks) for an interstitial or the banner. Without registered callbacks each request
// only writes its log lines. It does nothing when it starts or in any frame.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class AdMobWP8 : public Component {
public:
    /// The publisher id handed to the interstitial callback; the host sets it.
    static std::string pubID;

    static void showAdMobInterstitial();
    static void hideBanner();
    static void showBanner();

    static void registerType(TypeBuilder<AdMobWP8>& t);
};

}  // namespace haul
