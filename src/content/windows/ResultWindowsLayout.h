#pragma once

#include "platform/core/Transform.h"
#include "ui/LoseWindow.h"
#include "ui/WinWindow.h"

namespace content {

/// The result windows: a headline, the reward just paid and the button back to the lobby. Built
/// inactive.
WinWindow& BuildWinWindow(engine::Transform& parent);
LoseWindow& BuildLoseWindow(engine::Transform& parent);

}  // namespace content
