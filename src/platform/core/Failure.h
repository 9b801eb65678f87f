#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Object.h"

namespace engine {

/// Logs the exception being handled (call only inside a `catch`) with `owner`'s name and what failed.
/// `owner` must be alive or null; `ownerDestroyed` names one that the failed call destroyed.
void ReportFailure(const Object* owner, std::string_view what, bool ownerDestroyed = false) noexcept;

/// Runs `call`; an exception from it is logged with `owner`'s name and abandons this call only, the
/// way a managed runtime reports an exception and carries on with the frame.
template <class F>
void Guarded(const Object* owner, std::string_view what, F&& call) noexcept {
    // The call may destroy its owner, memory and all, before it throws.
    std::shared_ptr<LifeToken> life = owner ? owner->life() : nullptr;
    try {
        call();
    } catch (...) {
        if (life && !life->alive)
            ReportFailure(nullptr, what, true);
        else
            ReportFailure(owner, what);
    }
}

/// The name a log line gives `object`: its scene object's name, or its type for other objects.
std::string_view NameForLog(const Object* object);

}  // namespace engine
