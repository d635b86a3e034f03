#pragma once
// What a component's header needs to declare its registration (static void
// registerType(TypeBuilder<C>&)) without the registry itself or JSON: the registering source
// includes platform/Registry.h.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace haul {

template <class C>
class TypeBuilder;
struct TypeInfo;

/// The argument of a named operation as scene bindings and delayed calls give it: none, an
/// int, a float or a text.
using OpArg = std::variant<std::monostate, int, float, std::string>;

}  // namespace haul
