#pragma once

#include <string>

namespace engine {

/// A call a clip makes at a moment of its playback: the named function of the animator's object, with
/// a string argument.
struct AnimationEvent {
    float time = 0;  ///< seconds from the clip's start, within [0, length]
    std::string functionName;
    std::string stringParameter;
};

}  // namespace engine
