/*
 * Answers settings and progress questions straight from the preference store. The level counter's
 * getter creates its key first, so even reading it can write. Both setters read the old count
 * before writing, but only the star one also saves the store.
 */
#include "common/Constant.h"

#include "common/Money.h"
#include "common/PrefsKeys.h"
#include "platform/Registry.h"

namespace haul {

int Constant::SelectedLevel = 1;

// Both are read every frame (every sound follows them): kept until the store changes.
bool Constant::IsSoundOn() {
    static keys::KeptInt sound(keys::IsSoundOn);
    return sound.get() == 0;
}
bool Constant::IsMusicOn() {
    static keys::KeptInt music(keys::IsMusicOn);
    return music.get() == 0;
}

void Constant::Initialize() {
    // The key's default is 1 too, so this changes no reading, only whether the key exists.
    if (!keys::has(keys::TotalLevelsUnlock)) keys::set(keys::TotalLevelsUnlock, 1);
}

int Constant::GetTotalLevelsUnlock() {
    Initialize();
    return keys::get(keys::TotalLevelsUnlock);
}

void Constant::SetTotalLevelsUnlock() {
    // A stored 19 becomes 20; at 20 the sum 21 fails the test and nothing is written.
    int v = GetTotalLevelsUnlock() + 1;
    if (v <= 20) keys::set(keys::TotalLevelsUnlock, v);
}

int Constant::GetTotalStars() { return keys::get(keys::TotalStars); }

void Constant::SetTotalStars(int newCount) {
    keys::set(keys::TotalStars, money::SaturatingAdd(GetTotalStars(), newCount));
    Prefs::Save();
}

void Constant::registerType(TypeBuilder<Constant>& t) {
    t.staticField("SelectedLevel", &Constant::SelectedLevel)
        .op("IsSoundOn", &Constant::IsSoundOn)
        .op("IsMusicOn", &Constant::IsMusicOn)
        .op("Initialize", &Constant::Initialize)
        .op("GetTotalLevelsUnlock", &Constant::GetTotalLevelsUnlock)
        .op("SetTotalLevelsUnlock", &Constant::SetTotalLevelsUnlock)
        .op("GetTotalStars", &Constant::GetTotalStars)
        .op("SetTotalStars", &Constant::SetTotalStars);
}
HAUL_REGISTER_STATIC(Constant)

}  // namespace haul
