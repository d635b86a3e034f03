#pragma once
// The settings popup of the main menu: the sound and music switches, each showing one of
// two pictures, and a close control.
#include <vector>

#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class SettingsPopUp : public Component {
public:
    std::vector<Sprite> btnImgList = std::vector<Sprite>(4);  // sound on, sound off, music on, music off
    Ref<Image> soundImg;                                      // the sound switch's picture
    Ref<Image> musicImg;                                      // the music switch's picture
    Ref<SoundController> soundController;                     // found when the popup is created; may be absent

    /// Created (first shown): finds the sound controller.
    void Awake() override;
    /// First started: shows the stored switch states.
    void Start() override;
    void UI_Update();
    /// Logs "sound == True|False" (the state before), toggles "IsSoundOn", then clicks, so
    /// the click is heard only when sound was just turned on.
    void SoundBtnClick();
    /// Clicks, then toggles "IsMusicOn", stopping or restarting the menu music.
    void MusicBtnClick();
    /// Clicks and hides the popup.
    void CloseBtnClick();

    static void registerType(TypeBuilder<SettingsPopUp>& t);

private:
    void click();
    void show(Image& image, std::size_t sprite);
};

}  // namespace haul
