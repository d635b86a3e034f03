#pragma once
// The game's one music and sound-effect player. The first controller created survives scene
// loads; a later copy that arrives with another scene removes itself at creation, and the
// music goes on. Music follows the music switch; the button click follows the sound switch;
// every other effect follows the music switch.
#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class SoundController : public Component {
public:
    AudioClip menuMusic, btnClickSound, ingameMusic, gameOverMusic, gameComplete, coinSound, checkPointSound, carHorn,
        girlDeathVoice, manDeathVoice, clappingSound, fireWorksSound, blastSound, goodJobSound, fireSound, ingameSound1,
        ingameSound2, ingameSound3;
    /// The music source: one clip at a time, replaced and restarted by the music methods.
    Ref<AudioSource> audioLoop;
    /// The effects source: effects fire on it as overlapping one-shots.
    Ref<AudioSource> audioPlayOneShoot;
    Ref<GameObject> musicBtn;  // not read
    Ref<Image> sprite;         // not read

    /// The controller that survives scene loads; set by the first one created, never cleared.
    static Ref<SoundController> instance_;

    /// Created: the first controller keeps its object across scene loads, a later one destroys its own.
    void Awake() override;

    void MenuMusicPlay();
    void InGamePlay();
    void InGamePlaySound1();
    void InGamePlaySound2();
    void InGamePlaySound3();
    void StopMusicPlay();

    void ButtonClickPlay();
    void CoinsSoundOn();
    void CheckPointSound();
    void GameOverSound();
    void GameComplete();
    void CarHornSound();
    void FireWorkSoundOn();
    void girlDeathSound();
    void manDeathSound();
    void BlastSoundOn();
    void GoodJobSoundOn();
    void FireSoundOn();
    void ClappingSoundOn();

    /// Stores isEnable under the key named by instrument.
    void SetPlayerPrefValue(std::string instrument, int isEnable);

    static void registerType(TypeBuilder<SoundController>& t);

private:
    void music(const AudioClip& clip, bool stopFirst);
    void effect(const AudioClip& clip, bool followsSoundSwitch);
};

}  // namespace haul
