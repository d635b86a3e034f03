/*
 * Answers for an ad manager even after its component has gone. Each read tries the live reference
 * first and falls back to the copies that keep() stores. Assignment takes a first copy, and a
 * later keep() replaces it with the ids as they then stand.
 */
#include "ads/AdManagerRef.h"

#include "ads/AdInitializer.h"

namespace haul {

AdManagerRef& AdManagerRef::operator=(AdInitializer* manager) {
    // Assigning a blank value also drops the kept path and ids, so the id getters throw again.
    if (!manager) return *this = AdManagerRef();
    live_ = manager;
    named_ = true;
    keep(*manager);
    return *this;
}

AdInitializer* AdManagerRef::operator->() const {
    if (AdInitializer* m = live_.get()) return m;
    throw NullReferenceError();
}

std::string AdManagerRef::path() const {
    if (AdInitializer* m = live_.get()) return RefResolver::pathOf(&m->gameObject());
    return path_;
}

std::string AdManagerRef::adUnitId() const {
    if (AdInitializer* m = live_.get()) return m->adUnitId;
    // Tells a manager that has gone, whose copy is returned, from none ever named.
    if (!named_) throw NullReferenceError();
    return adUnitId_;
}

std::string AdManagerRef::adUnitIdIntestetial() const {
    if (AdInitializer* m = live_.get()) return m->adUnitIdIntestetial;
    if (!named_) throw NullReferenceError();
    return adUnitIdIntestetial_;
}

void AdManagerRef::keep(const AdInitializer& going) {
    path_ = RefResolver::pathOf(&going.gameObject());
    adUnitId_ = going.adUnitId;
    adUnitIdIntestetial_ = going.adUnitIdIntestetial;
}

Json AdManagerRef::encode() const { return named_ ? Json(path()) : Json(nullptr); }

void AdManagerRef::decode(const Json& j, const RefResolver& r) {
    Ref<AdInitializer> manager;
    Codec<Ref<AdInitializer>>::decode(j, manager, r);
    *this = manager.get();
}

Tracked* Codec<AdManagerRef>::target(const AdManagerRef& v) { return v.get(); }

}  // namespace haul
