/*
 * Plays music and effects through two audio sources, one holding the current music track and one
 * for one-shot clips. The public play methods only pick a clip and a flag; music and effect do the
 * work and read the player's switches at each call. The first controller to wake is kept across
 * scenes in instance_, and later ones destroy their own objects.
 */
#include "audio/SoundController.h"

#include "common/Constant.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"

namespace haul {

Ref<SoundController> SoundController::instance_;

void SoundController::Awake() {
    // An empty Ref means that no controller is kept yet or that the kept one has gone, so this one
    // takes the place.
    if (!instance_) {
        DontDestroyOnLoad(&gameObject());
        instance_ = this;
    } else if (instance_.get() != this) {
        // Reached by a second controller, for example when a scene that contains one is loaded
        // again. The whole game object goes, and instance_ still points to the first.
        Destroy(&gameObject());
    }
}

void SoundController::music(const AudioClip& clip, bool stopFirst) {
    // The stop comes before the switch test, so with music off InGamePlay still silences the track
    // that was playing. With stopFirst false and music off, the current track is left alone.
    if (stopFirst) StopMusicPlay();
    if (!Constant::IsMusicOn()) return;
    // Play starts whichever clip the source holds, so the clip has to be assigned first.
    audioLoop->clip = clip;
    audioLoop->Play();
}

void SoundController::effect(const AudioClip& clip, bool followsSoundSwitch) {
    // The flag picks which switch applies: true the sound switch, false the music switch. With
    // sound off and music on, ButtonClickPlay is silent while CoinsSoundOn plays.
    if (!(followsSoundSwitch ? Constant::IsSoundOn() : Constant::IsMusicOn())) return;
    audioPlayOneShoot->PlayOneShot(clip, 1.0f);
}

// Menu music passes false and so does not stop the source first; the in-game tracks pass true.
void SoundController::MenuMusicPlay() { music(menuMusic, false); }
void SoundController::InGamePlay() { music(ingameMusic, true); }
void SoundController::InGamePlaySound1() { music(ingameSound1, true); }
void SoundController::InGamePlaySound2() { music(ingameSound2, true); }
void SoundController::InGamePlaySound3() { music(ingameSound3, true); }
void SoundController::StopMusicPlay() { audioLoop->Stop(); }

// The button click is the one effect here that follows the sound switch; the others below follow
// the music switch.
void SoundController::ButtonClickPlay() { effect(btnClickSound, true); }
void SoundController::CoinsSoundOn() { effect(coinSound, false); }
void SoundController::CheckPointSound() { effect(checkPointSound, false); }
void SoundController::GameOverSound() { effect(gameOverMusic, false); }
void SoundController::GameComplete() { effect(gameComplete, false); }
void SoundController::CarHornSound() { effect(carHorn, false); }
void SoundController::FireWorkSoundOn() { effect(fireWorksSound, false); }
void SoundController::girlDeathSound() { effect(girlDeathVoice, false); }
void SoundController::manDeathSound() { effect(manDeathVoice, false); }
void SoundController::BlastSoundOn() { effect(blastSound, false); }
void SoundController::GoodJobSoundOn() { effect(goodJobSound, false); }
void SoundController::FireSoundOn() { effect(fireSound, false); }
void SoundController::ClappingSoundOn() { effect(clappingSound, false); }

// The caller's text is used as the preference key without a check against known names. Nothing
// that is playing is started or stopped here.
void SoundController::SetPlayerPrefValue(std::string instrument, int isEnable) { Prefs::SetInt(instrument, isEnable); }

void SoundController::registerType(TypeBuilder<SoundController>& t) {
    // The clips and both audio sources are registered as fields, so they can be filled by name.
    // instance_ is registered as a static so that a new session starts without the previous
    // session's controller.
    t.field("menuMusic", &SoundController::menuMusic)
        .field("btnClickSound", &SoundController::btnClickSound)
        .field("ingameMusic", &SoundController::ingameMusic)
        .field("gameOverMusic", &SoundController::gameOverMusic)
        .field("gameComplete", &SoundController::gameComplete)
        .field("coinSound", &SoundController::coinSound)
        .field("checkPointSound", &SoundController::checkPointSound)
        .field("carHorn", &SoundController::carHorn)
        .field("girlDeathVoice", &SoundController::girlDeathVoice)
        .field("manDeathVoice", &SoundController::manDeathVoice)
        .field("clappingSound", &SoundController::clappingSound)
        .field("fireWorksSound", &SoundController::fireWorksSound)
        .field("blastSound", &SoundController::blastSound)
        .field("goodJobSound", &SoundController::goodJobSound)
        .field("fireSound", &SoundController::fireSound)
        .field("ingameSound1", &SoundController::ingameSound1)
        .field("ingameSound2", &SoundController::ingameSound2)
        .field("ingameSound3", &SoundController::ingameSound3)
        .field("audioLoop", &SoundController::audioLoop)
        .field("audioPlayOneShoot", &SoundController::audioPlayOneShoot)
        .field("musicBtn", &SoundController::musicBtn)
        .field("sprite", &SoundController::sprite)
        .staticField("instance_", &SoundController::instance_)
        .op("MenuMusicPlay", &SoundController::MenuMusicPlay)
        .op("InGamePlay", &SoundController::InGamePlay)
        .op("InGamePlaySound1", &SoundController::InGamePlaySound1)
        .op("InGamePlaySound2", &SoundController::InGamePlaySound2)
        .op("InGamePlaySound3", &SoundController::InGamePlaySound3)
        .op("StopMusicPlay", &SoundController::StopMusicPlay)
        .op("ButtonClickPlay", &SoundController::ButtonClickPlay)
        .op("CoinsSoundOn", &SoundController::CoinsSoundOn)
        .op("CheckPointSound", &SoundController::CheckPointSound)
        .op("GameOverSound", &SoundController::GameOverSound)
        .op("GameComplete", &SoundController::GameComplete)
        .op("CarHornSound", &SoundController::CarHornSound)
        .op("FireWorkSoundOn", &SoundController::FireWorkSoundOn)
        .op("girlDeathSound", &SoundController::girlDeathSound)
        .op("manDeathSound", &SoundController::manDeathSound)
        .op("BlastSoundOn", &SoundController::BlastSoundOn)
        .op("GoodJobSoundOn", &SoundController::GoodJobSoundOn)
        .op("FireSoundOn", &SoundController::FireSoundOn)
        .op("ClappingSoundOn", &SoundController::ClappingSoundOn)
        .op("SetPlayerPrefValue", &SoundController::SetPlayerPrefValue);
}
HAUL_REGISTER_COMPONENT(SoundController)

}  // namespace haul
