#pragma once

#include "platform/core/Transform.h"
#include "ui/DEBUGCANVAS.h"

namespace content {

/// The developer overlay: a "Debug" switch at the left edge opening rows of buttons that load a scene,
/// switch the player's arrow type, skin and bow by number, and show the result messages. Built only
/// in debug builds or with the debug switch on the command line (Application::isDebugBuild());
/// nullptr otherwise.
DEBUGCANVAS* BuildDebugCanvas(engine::Transform& parent);

}  // namespace content
