#pragma once
// Every key of the saved progress, with its kind and the value read when it is missing.
// Game code names keys only through these constants; the spellings are the stored names and
// must never change (a renamed key loses the players' progress under the old name).
//
// Flags are ints, 1 for yes and 0 for no, except the audio switches, stored inverted.
// Level indices are 0-based; the numbered keys below are 1-based.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Prefs.h"

namespace haul::keys {

struct IntKey {
    std::string_view name;
    int def;
};
struct FloatKey {
    std::string_view name;
    float def;
};
struct StringKey {
    std::string_view name;
    std::string_view def;
};

// Mode and level choice.
inline constexpr IntKey EasyMode{"EasyMode", 0};            // 1 while the easy mode is chosen
inline constexpr IntKey ChallangeMode{"ChallangeMode", 0};  // 1 while the challenge mode is chosen
inline constexpr IntKey SelectedLevel{"SelectedLevel", 0};  // challenge-mode level index to play
inline constexpr IntKey EasyModeLevel{"EasyModeLevel", 0};  // easy-mode level index to play

// Unlock progress: the highest open level index; index 0 is always open.
inline constexpr IntKey unLockLevels{"unLockLevels", 0};
inline constexpr IntKey unLockEasyModeLevels{"unLockEasyModeLevels", 0};

// Money and vehicles.
inline constexpr IntKey totaleEarningsAre{"totaleEarningsAre", 0};  // the player's money
inline constexpr IntKey CarSelect{"CarSelect", 0};                  // vehicle last shown, 0 to 3

/// "CarPurchase1" to "CarPurchase4": 1 once the purchase with that number is paid.
/// number = 1-based purchase number (offer index + 1), 1 to CarPurchaseCount.
inline constexpr int CarPurchaseCount = 4;
inline constexpr int CarPurchaseDefault = 0;
inline std::string CarPurchaseKey(int number) { return "CarPurchase" + std::to_string(number); }

// In-game flags.
inline constexpr IntKey controllerButtons{"controllerButtons", 0};  // 0 while driving, 1 once complete
inline constexpr IntKey DamagesIncrease{"DamagesIncrease", 0};      // 1 while an extra damage is granted

/// "CompTime_Lev_1" to "CompTime_Lev_16": best completion time of an easy-mode level, in
/// seconds of scaled game time; 0.0 means no record.
/// number = 1-based level number (easy-mode level index + 1), 1 to CompTimeCount.
inline constexpr int CompTimeCount = 16;
inline constexpr float CompTimeDefault = 0.0f;
inline std::string CompTimeKey(int number) { return "CompTime_Lev_" + std::to_string(number); }

// Scene flow.
inline constexpr StringKey QTZSceneToLoadName{"QTZSceneToLoadName", ""};  // scene the loader opens next

// Settings, stored inverted: 0 (or missing) means on.
inline constexpr IntKey IsSoundOn{"IsSoundOn", 0};
inline constexpr IntKey IsMusicOn{"IsMusicOn", 0};
inline constexpr IntKey ReducedMotion{"ReducedMotion", 0};  // 1: the driving camera does not shake at a hit

// Counters of the preference utilities.
inline constexpr IntKey TotalEarnedCoins{"TotalEarnedCoins", 0};
inline constexpr IntKey TotalLevelsUnlock{"TotalLevelsUnlock", 1};  // 1 to 20; created with 1 on first use
inline constexpr IntKey TotalStars{"TotalStars", 0};

// Interstitial placement counters: 0 the next ad comes from the ad-unit SDK, 1 from the
// video-ad SDK.
inline constexpr IntKey AdsGameStartEvenOdd{"AdsGameStartEvenOdd", 0};  // also back to main menu
inline constexpr IntKey AdsGamePauseEvenOdd{"AdsGamePauseEvenOdd", 0};
inline constexpr IntKey AdGameCompleteEvenOdd{"AdGameCompleteEvenOdd", 0};
inline constexpr IntKey AdsGameFailEvenOdd{"AdsGameFailEvenOdd", 0};

// Capture tool.
inline constexpr IntKey ImageName{"ImageName", 0};  // number of the last capture, 0 for none

// Daily reward.
/// "" never claimed; "Standby" from a claim until its time stamp; else the network's local
/// time of day of the last stamped claim, "HH:mm:ss".
inline constexpr StringKey DailyTimer{"_timer", ""};
/// Day of the last stamped claim: month * 1000000 + day * 10000 + year.
inline constexpr IntKey DailyDate{"_date", 0};

// Reads and writes through haul::Prefs, with each key's own default.
inline int get(IntKey key) { return Prefs::GetInt(key.name, key.def); }
inline float get(FloatKey key) { return Prefs::GetFloat(key.name, key.def); }
inline std::string get(StringKey key) { return Prefs::GetString(key.name, key.def); }
inline void set(IntKey key, int value) { Prefs::SetInt(key.name, value); }
inline void set(FloatKey key, float value) { Prefs::SetFloat(key.name, value); }
inline void set(StringKey key, std::string_view value) { Prefs::SetString(key.name, value); }
inline bool has(IntKey key) { return Prefs::HasKey(key.name); }

/// An int key read every frame: its value is kept, and read from the store again only after
/// Prefs::version() moved (a write, a load, another store), so it is always get(key)'s.
class KeptInt {
public:
    constexpr explicit KeptInt(IntKey key) : key_(key) {}
    int get() {
        if (at_ != Prefs::version()) value_ = keys::get(key_), at_ = Prefs::version();
        return value_;
    }

private:
    IntKey key_;
    std::uint64_t at_ = 0;  // the version the value was read at (versions start at 1)
    int value_ = 0;
};

inline float getCompTime(int number) { return Prefs::GetFloat(CompTimeKey(number), CompTimeDefault); }
inline void setCompTime(int number, float seconds) { Prefs::SetFloat(CompTimeKey(number), seconds); }
inline int getCarPurchase(int number) { return Prefs::GetInt(CarPurchaseKey(number), CarPurchaseDefault); }
inline void setCarPurchase(int number, int value) { Prefs::SetInt(CarPurchaseKey(number), value); }

}  // namespace haul::keys
