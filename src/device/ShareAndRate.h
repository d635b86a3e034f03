#pragma once
// Backs a share and a rate control: the share sends a short text about the game (its name and
// its store page) through the Android share sheet; the rate opens the game's page in the store
// application. Both store links are settings of the build (OutboundLinks: shareLink, the
// store's web app page, and rateLink, the store application's deep link), each followed by the
// package identifier. Off Android the share does nothing.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class ShareAndRate : public Component {
public:
    /// The share subject: the game's display name. Set at start.
    std::string subject;
    /// The share text: the store's web app-page link followed by the package identifier. Set
    /// at start.
    std::string body;

    /// Started: fills subject and body from the identifier record.
    void Start() override;

    /// Starts the routine ShareAndroidText.
    void OnAndroidTextSharingClick();
    /// Waits until the end of the frame, then builds a send intent with subject and body and
    /// starts the chooser titled "Share Via" from the current activity.
    Routine ShareAndroidText();
    /// Sharing on iOS: nothing.
    void OniOSTextSharingClick();
    /// Opens the store application's page of the game for rating.
    void RateUs();

    static void registerType(TypeBuilder<ShareAndRate>& t);
};

}  // namespace haul
