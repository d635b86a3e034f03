#include "common/Constant.h"

#include "common/Money.h"
#include "common/PrefsKeys.h"
#include "platform/Registry.h"

namespace haul {

int Constant::SelectedLevel = 1;

bool Constant::IsSoundOn() { return keys::get(keys::IsSoundOn) == 0; }
bool Constant::IsMusicOn() { return keys::get(keys::IsMusicOn) == 0; }

void Constant::Initialize() {
    if (!keys::has(keys::TotalLevelsUnlock)) keys::set(keys::TotalLevelsUnlock, 1);
}

int Constant::GetTotalLevelsUnlock() {
    Initialize();
    return keys::get(keys::TotalLevelsUnlock);
}

void Constant::SetTotalLevelsUnlock() {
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
