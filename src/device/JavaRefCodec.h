#pragma once
// Java references as component fields: they read as the class name of what they hold (or none)
// and can only be cleared from scene data or the runner, since Java objects come from the
// device, never from a file.
#include <string>

#include "platform/JavaBridge.h"
#include "platform/Codec.h"
#include "platform/RegistryFwd.h"

namespace haul {

template <>
struct Codec<JavaRef> {
    static Json encode(const JavaRef& r) { return r ? Json(r->className()) : Json(nullptr); }
    static void decode(const Json& j, JavaRef& r, const RefResolver&) {
        if (!j.is_null())
            throw FieldError(std::string("a Java reference can only be set to null, got ") + detail::jsonKind(j));
        r = nullptr;
    }
};

}  // namespace haul
