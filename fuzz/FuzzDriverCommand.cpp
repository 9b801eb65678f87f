// A driver line: an error, no command, or a command whose every number lies within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/driver/DriverCommand.h"

namespace {

// Both ends are allowed unless aboveLowest is set, which excludes the lowest value itself. NaN
// fails the comparisons and so counts as out of bounds.
bool Within(float value, const content::DriverCommand::Bound& bound) {
    return value >= bound.lowest && value <= bound.highest && !(bound.aboveLowest && value == bound.lowest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using C = content::DriverCommand;
    std::string line(reinterpret_cast<const char*>(data), size), error;
    C c = C::Parse(line, error);
    // A line that reports an error must not also yield a command that could be run.
    if (!error.empty() && c.kind != C::Kind::None) std::abort();
    bool ok = true;
    // Wait, Until and Drag all keep their time in the same field, but each is held to its own
    // bound. Tap fills only the starting point, so just that is checked.
    switch (c.kind) {
        case C::Kind::Wait:
            ok = Within(c.seconds, C::kSeconds);
            break;
        case C::Kind::Until:
            ok = Within(c.seconds, C::kTimeout);
            break;
        case C::Kind::Tap:
            ok = Within(c.from.x, C::kPosition) && Within(c.from.y, C::kPosition);
            break;
        case C::Kind::Drag:
            ok = Within(c.from.x, C::kPosition) && Within(c.from.y, C::kPosition) &&
                 Within(c.to.x, C::kPosition) && Within(c.to.y, C::kPosition) &&
                 Within(c.seconds, C::kDragSeconds);
            break;
        default:
            break;
    }
    if (!ok) std::abort();
    return 0;
}
