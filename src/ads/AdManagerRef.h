#pragma once
// What the ad manager's static `intance` holds: the ad manager that started last. It is not
// cleared when that component goes away: it keeps naming that manager, and keeps the
// identifiers the manager had when it went, so that what a call through it needs of the
// manager's own data (the interstitial and banner reloads, with its ad-unit ids) still works
// after the manager's scene has gone. What has to run on the component itself (its timed
// routines) finds it gone, as when none has started, and fails into its caller's log line.
#include <cstddef>
#include <string>

#include "platform/Handle.h"
#include "platform/Registry.h"

namespace haul {

class AdInitializer;

class AdManagerRef {
public:
    AdManagerRef() = default;
    AdManagerRef(std::nullptr_t) {}
    /// Names this manager from now on (nullptr: none, as before any start-up).
    AdManagerRef& operator=(AdInitializer* manager);
    AdManagerRef& operator=(std::nullptr_t) { return *this = static_cast<AdInitializer*>(nullptr); }

    /// The manager while its component lives, else nullptr.
    AdInitializer* get() const { return live_.get(); }
    /// The living manager; NullReferenceError once it has gone or before any started.
    AdInitializer* operator->() const;
    /// Some manager has started, and this names it, living or gone.
    bool named() const { return named_; }
    /// The path of the manager's object (as it was when the manager went).
    std::string path() const;
    /// The manager's ad-unit ids: the living component's, else those it had when it went;
    /// NullReferenceError before any manager started.
    std::string adUnitId() const;
    std::string adUnitIdIntestetial() const;
    /// Called as the manager named goes away: keeps what calls through it read.
    void keep(const AdInitializer& going);

    /// As a field reads and writes it: the path of the manager's object, or null.
    Json encode() const;
    void decode(const Json& j, const RefResolver& r);

private:
    Ref<AdInitializer> live_;
    bool named_ = false;
    std::string path_, adUnitId_, adUnitIdIntestetial_;
};

template <>
struct Codec<AdManagerRef> {
    static Json encode(const AdManagerRef& v) { return v.encode(); }
    static void decode(const Json& j, AdManagerRef& v, const RefResolver& r) { v.decode(j, r); }
    /// A property of a gone manager reads as none: its object is gone.
    static Tracked* target(const AdManagerRef& v);
};

}  // namespace haul
