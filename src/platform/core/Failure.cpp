/*
 * Turns the exception being handled into one log line that starts with its owner's name, such as
 * "'Door': event handler failed: bad index". With no owner the line starts at the name of the
 * failed call.
 */
#include "platform/core/Failure.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

std::string_view NameForLog(const Object* object) {
    if (!object) return "(no owner)";
    if (!object->IsAlive()) return "(destroyed object)";
    if (const auto* go = dynamic_cast<const GameObject*>(object)) return go->name();
    if (const auto* c = dynamic_cast<const Component*>(object)) return c->gameObject().name();
    return "(object)";
}

void ReportFailure(const Object* owner, std::string_view what, bool ownerDestroyed) noexcept {
    try {
        std::string line;
        if (owner || ownerDestroyed)
            line = "'" + std::string(ownerDestroyed ? "(destroyed object)" : NameForLog(owner)) + "': ";
        line += std::string(what) + " failed: ";
        try {
            // Rethrowing is how the exception's type is learned here. With no exception being
            // handled, this statement would terminate the program.
            throw;
        } catch (const std::exception& e) {
            line += e.what();
        } catch (...) {
            line += "an unknown exception";
        }
        Log::Error(line);
    } catch (...) {
        // Out of memory while reporting: nothing better to do than carry on.
    }
}

}  // namespace engine
