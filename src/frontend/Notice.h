#pragma once
// A short message where the player is looking: a panel with one line of text, shown for a few
// seconds of real time (it also shows while the game is slowed or paused) and then hidden
// again. What earned or granted something says so through it: a reward video's reward, a
// daily claim.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

/// On an object that stays active; `panel` is the part that shows and hides.
class Notice : public Component {
public:
    Ref<GameObject> panel;  ///< shown with the message, hidden when its time is up
    Ref<Text> label;        ///< the message
    float seconds = 3;      ///< real seconds a message shows
    /// What a finished reward video granted.
    std::string rewardedVideoText = "REWARD EARNED: ONE MORE DAMAGE ALLOWED";
    /// Optional: the offer that a reward answers (the menu's free-reward dialogue), hidden
    /// when the reward is said.
    Ref<GameObject> rewardedVideoOffer;

    /// Shows a message now, replacing one that shows, for `seconds` from now.
    void show(std::string text);
    /// A reward video has paid out: says what it granted and puts its offer away.
    void rewardedVideoFinished();
    /// Each frame: hides the panel when its time is up.
    void Update() override;

    static void registerType(TypeBuilder<Notice>& t);

private:
    double hideAt_ = -1;  // unscaled time the message goes; -1 while none shows
};

}  // namespace haul
