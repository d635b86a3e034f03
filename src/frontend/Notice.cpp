/*
 * Drives a timed message panel from one stored deadline. show sets the text, reveals the panel and
 * moves the deadline; Update polls it and hides the panel once it has passed. Panel, label and
 * offer may each be absent and are then skipped.
 */
#include "frontend/Notice.h"

#include "platform/Registry.h"
#include "platform/Time.h"

namespace haul {

void Notice::show(std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
    if (auto* p = panel.get()) p->SetActive(true);
    // The deadline is replaced, not added to: with seconds at 3, shows at 10 and 12 hide the panel
    // at 15.
    hideAt_ = Time::unscaledTime() + seconds;
}

void Notice::rewardedVideoFinished() {
    show(rewardedVideoText);
    if (auto* offer = rewardedVideoOffer.get()) offer->SetActive(false);
}

void Notice::Update() {
    if (hideAt_ < 0 || Time::unscaledTime() < hideAt_) return;
    hideAt_ = -1;
    if (auto* p = panel.get()) p->SetActive(false);
}

void Notice::registerType(TypeBuilder<Notice>& t) {
    t.field("panel", &Notice::panel)
        .field("label", &Notice::label)
        .field("seconds", &Notice::seconds)
        .field("rewardedVideoText", &Notice::rewardedVideoText)
        .field("rewardedVideoOffer", &Notice::rewardedVideoOffer)
        .field("hideAt_", &Notice::hideAt_)
        .op("show", &Notice::show)
        .op("rewardedVideoFinished", &Notice::rewardedVideoFinished);
}
HAUL_REGISTER_COMPONENT(Notice)

}  // namespace haul
