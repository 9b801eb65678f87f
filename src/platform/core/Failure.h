#pragma once

#include <string_view>

namespace engine {

class Object;

/// Logs the exception being handled (call only inside a `catch`) with `owner`'s name and what failed.
void ReportFailure(const Object* owner, std::string_view what) noexcept;

/// Runs `call`; an exception from it is logged with `owner`'s name and abandons this call only, the
/// way a managed runtime reports an exception and carries on with the frame.
template <class F>
void Guarded(const Object* owner, std::string_view what, F&& call) noexcept {
    try {
        call();
    } catch (...) {
        ReportFailure(owner, what);
    }
}

/// The name a log line gives `object`: its scene object's name, or its type for other objects.
std::string_view NameForLog(const Object* object);

}  // namespace engine
