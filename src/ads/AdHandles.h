#pragma once
// Handles on SDK objects and their field codecs, so the runner and dumps can read them: a
// handle reads as null once its SDK object is destroyed (or was never set), else as "live".
// Writing null clears a handle; nothing else can be written.
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/AdSdk.h"
#include "platform/Codec.h"
#include "platform/RegistryFwd.h"

namespace haul {

namespace detail {
template <class T>
inline constexpr bool isAdObject = std::is_same_v<T, ads::InterstitialAd> || std::is_same_v<T, ads::BannerView>;
}

/// The ad-unit SDK's one rewarded-video object, as a holder keeps it: none until taken, and
/// none again once the SDK that made it is no longer the installed one.
class SharedRewardedVideo {
public:
    /// Takes the installed SDK's object; throws std::runtime_error when none is installed.
    void take() {
        ads::AdUnitSdk* sdk = ads::adUnitSdk();
        if (!sdk) throw std::runtime_error("no ad-unit SDK is installed");
        object_ = &sdk->RewardBasedVideo();
    }
    ads::RewardBasedVideoAd* get() const {
        ads::AdUnitSdk* sdk = ads::adUnitSdk();
        if (!object_ || !sdk || &sdk->RewardBasedVideo() != object_) return nullptr;
        return object_;
    }
    ads::RewardBasedVideoAd* operator->() const {
        if (auto* p = get()) return p;
        throw NullReferenceError();
    }
    ads::RewardBasedVideoAd& operator*() const { return *operator->(); }
    void reset() { object_ = nullptr; }

private:
    ads::RewardBasedVideoAd* object_ = nullptr;
};

template <>
struct Codec<SharedRewardedVideo> {
    static Json encode(const SharedRewardedVideo& v) { return v.get() ? Json("live") : Json(nullptr); }
    static void decode(const Json& j, SharedRewardedVideo& v, const RefResolver&) {
        if (!j.is_null()) throw FieldError("an SDK object can only be cleared, with null");
        v.reset();
    }
};

template <class T>
struct Codec<std::weak_ptr<T>, std::enable_if_t<detail::isAdObject<T>>> {
    static Json encode(const std::weak_ptr<T>& v) { return v.expired() ? Json(nullptr) : Json("live"); }
    static void decode(const Json& j, std::weak_ptr<T>& v, const RefResolver&) {
        if (!j.is_null()) throw FieldError("an SDK object can only be cleared, with null");
        v.reset();
    }
};

}  // namespace haul
