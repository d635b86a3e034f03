#pragma once
// The widget a scene-object reference carries. A reference that reads as none, or an object
// without that widget, fails the calling operation the way a null reference does, with a
// line naming the owner's field and the object.
#include <string>

#include "platform/Handle.h"
#include "platform/Object.h"

namespace haul::game {

template <class W>
W& widgetOf(const Ref<GameObject>& object, const char* owner, const char* field, const char* widget) {
    W* w = object->GetComponent<W>();
    if (!w)
        throw NullReferenceError(std::string(owner) + "." + field + ": object '" + object->path() + "' has no " +
                                 widget);
    return *w;
}

}  // namespace haul::game
