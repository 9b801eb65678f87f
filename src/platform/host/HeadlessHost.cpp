/*
 * Steps the runtime by a fixed frame length, turning a duration into whole frames and ending early
 * once the runtime has quit.
 */
#include "platform/host/HeadlessHost.h"

#include <cmath>

namespace engine {

void HeadlessHost::RunFrames(int frames) {
    for (int i = 0; i < frames && running(); ++i)
        runtime_.Frame(step_);
}

void HeadlessHost::RunFor(float seconds) {
    // Taking off 1e-6 stops rounding from adding a frame: 1.0000001 gives 1, not 2.
    int frames = static_cast<int>(std::ceil(seconds / step_ - 1e-6));
    RunFrames(frames);
}

bool HeadlessHost::RunUntil(const std::function<bool()>& condition, float timeoutSeconds) {
    int frames = static_cast<int>(std::ceil(timeoutSeconds / step_ - 1e-6));
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        if (!running()) return false;
        runtime_.Frame(step_);
    }
    return condition();
}

}  // namespace engine
