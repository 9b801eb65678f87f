/*
 * Looks up the line renderer once, for renderer() to hand out.
 */
#include "older_framework/TutorTrajectoryChecker.h"

#include "platform/core/GameObject.h"

namespace Orvane {

void TutorTrajectoryChecker::Awake() {
    _renderer = GetComponent<engine::LineRenderer>();
}

}  // namespace Orvane
