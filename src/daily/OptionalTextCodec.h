#pragma once
// Texts that may be absent (the network clock before its first reading): absent reads and
// writes as null, a present text as itself.
#include <optional>
#include <string>

#include "platform/Codec.h"
#include "platform/RegistryFwd.h"

namespace haul {

template <>
struct Codec<std::optional<std::string>> {
    static Json encode(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
    static void decode(const Json& j, std::optional<std::string>& v, const RefResolver&) {
        if (j.is_null()) v.reset();
        else if (j.is_string()) v = j.get<std::string>();
        else throw FieldError(std::string("expected a text or null, got ") + detail::jsonKind(j));
    }
};

}  // namespace haul
