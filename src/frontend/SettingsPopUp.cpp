/*
 * Shows and changes the stored sound and music switches. Each button handler reads the current
 * state through Constant, writes the key, and calls UI_Update, which reads the state again to pick
 * the pictures. The sound controller is optional: without it the switches still store their state,
 * silently.
 */
#include "frontend/SettingsPopUp.h"

#include "common/Constant.h"
#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace haul {

void SettingsPopUp::Awake() { soundController = FindObjectOfType<SoundController>(); }

void SettingsPopUp::Start() { UI_Update(); }

void SettingsPopUp::show(Image& image, std::size_t sprite) {
    // A list shorter than four leaves the picture as it is rather than reading past its end.
    if (sprite < btnImgList.size()) image.overrideSprite = btnImgList[sprite];
}

void SettingsPopUp::UI_Update() {
    show(*soundImg, Constant::IsSoundOn() ? 0 : 1);
    show(*musicImg, Constant::IsMusicOn() ? 2 : 3);
}

void SettingsPopUp::click() {
    if (auto* sc = soundController.get()) sc->ButtonClickPlay();
}

void SettingsPopUp::SoundBtnClick() {
    bool on = Constant::IsSoundOn();
    Debug::Log(std::string("sound == ") + (on ? "True" : "False"));
    // Stores 1 when sound was read as on and 0 when it was off. The write must come before
    // UI_Update, which reads the state afresh.
    keys::set(keys::IsSoundOn, on ? 1 : 0);
    click();
    UI_Update();
}

void SettingsPopUp::MusicBtnClick() {
    click();
    auto* sc = soundController.get();
    if (Constant::IsMusicOn()) {
        // 1 is written on the branch that stops the music and 0 on the one that starts it, so a
        // stored 1 goes with silence despite the key's name.
        keys::set(keys::IsMusicOn, 1);
        if (sc) sc->StopMusicPlay();
    } else {
        keys::set(keys::IsMusicOn, 0);
        if (sc) sc->MenuMusicPlay();
    }
    UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
    click();
    gameObject().SetActive(false);
}

void SettingsPopUp::registerType(TypeBuilder<SettingsPopUp>& t) {
    t.field("btnImgList", &SettingsPopUp::btnImgList)
        .field("soundImg", &SettingsPopUp::soundImg)
        .field("musicImg", &SettingsPopUp::musicImg)
        .field("soundController", &SettingsPopUp::soundController)
        .op("UI_Update", &SettingsPopUp::UI_Update)
        .op("SoundBtnClick", &SettingsPopUp::SoundBtnClick)
        .op("MusicBtnClick", &SettingsPopUp::MusicBtnClick)
        .op("CloseBtnClick", &SettingsPopUp::CloseBtnClick);
}
HAUL_REGISTER_COMPONENT(SettingsPopUp)

}  // namespace haul
