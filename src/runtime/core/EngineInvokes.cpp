// The engine's delayed calls (Invoke): kept with the time they are due, fired in the frame
// after the Update walk.
#include <algorithm>

#include "platform/Registry.h"
#include "runtime/core/Engine.h"

namespace haul {

void Engine::invoke(Component& owner, std::string_view operation, double delaySeconds) {
    const OpInfo* op = owner.type().op(operation);
    if (!op || op->isRoutine || op->arg != ArgKind::None) {
        logError("Trying to Invoke method: " + owner.type().name + "." + std::string(operation) +
                 " couldn't be called.");
        return;
    }
    invokes_.push_back(
        {Ref<Component>(&owner), &owner, std::string(operation), scaledTime_ + std::max(0.0, delaySeconds)});
}

void Engine::cancelInvoke(const Component& owner, std::string_view operation) {
    std::erase_if(invokes_, [&](const Invocation& i) {
        return i.ownerKey == &owner && (operation.empty() || i.op == operation);
    });
}

bool Engine::isInvoking(const Component& owner, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& i) {
        return i.ownerKey == &owner && (operation.empty() || i.op == operation) && i.owner.get();
    });
}

void Engine::fireInvokes() {
    // Due calls fire in the order of their time, then of their request.
    for (;;) {
        auto due = invokes_.end();
        for (auto it = invokes_.begin(); it != invokes_.end(); ++it)
            if (it->at <= scaledTime_ + 1e-9 && (due == invokes_.end() || it->at < due->at)) due = it;
        if (due == invokes_.end()) break;
        Invocation call = std::move(*due);
        invokes_.erase(due);
        Component* c = call.owner.get();
        if (!c || c->gameObject().isPendingDestroy()) continue;
        if (const OpInfo* op = c->type().op(call.op))
            guarded(*c, call.op.c_str(), [&] { Registry::invoke(c, *op, {}); });
    }
}

}  // namespace haul
