/*
 * Compares the text beside it with the last one seen, and mixes the flash colour into the colour
 * saved at the start.
 */
#include "vehicle/HitFlash.h"

#include <algorithm>

#include "platform/Time.h"

namespace haul {

void HitFlash::Start() {
    text_ = gameObject().GetComponent<Text>();
    if (Text* t = text_.get()) shown_ = t->text, own_ = t->color;
}

void HitFlash::Update() {
    Text* t = text_.get();
    if (!t) return;
    if (t->text != shown_) {
        shown_ = t->text;
        flashLeft = 1;
    } else if (flashLeft > 0) {
        // The 0.01 floor keeps a zero duration from dividing by zero.
        flashLeft = std::max(0.0f, flashLeft - Time::deltaTime() / std::max(0.01f, seconds));
    }
    // Squared, the flash drops fast and then lingers: with half left, a quarter of it shows.
    const float k = flashLeft * flashLeft;
    t->color = {own_.r + (flashColor.r - own_.r) * k, own_.g + (flashColor.g - own_.g) * k,
                own_.b + (flashColor.b - own_.b) * k, own_.a + (flashColor.a - own_.a) * k};
}

void HitFlash::registerType(TypeBuilder<HitFlash>& t) {
    t.field("flashColor", &HitFlash::flashColor)
        .field("seconds", &HitFlash::seconds)
        .field("flashLeft", &HitFlash::flashLeft);
}
HAUL_REGISTER_COMPONENT(HitFlash)

}  // namespace haul
