#pragma once

#include <string_view>

namespace engine {

/// Implemented by components that take animation events. The animator offers each event to every
/// receiver on its own scene object, in component order.
class AnimationEventReceiver {
public:
    /// Called with the clip event's function name and string argument. Returns whether this receiver
    /// has a function of that name; an event nobody takes is logged as an error.
    virtual bool OnAnimationEvent(std::string_view function, std::string_view argument) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

}  // namespace engine
