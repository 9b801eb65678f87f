#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "ui/ArrowButton.h"
#include "ui/InGameWindow.h"

namespace content {

/// One row of the arrows panel: the arrow's icon, title and stock, a frame while selected; a press
/// selects it.
engine::Prefab<ArrowButton> ArrowButtonTemplate();

/// The window over a duel: both health bars in the top corners, the aim's angle and power below the
/// top edge, the tutorial hint, and the arrows panel resting just above the bottom edge. Only the
/// arrow buttons take the pointer, so touches reach the joystick everywhere else. Built inactive.
InGameWindow& BuildInGameWindow(engine::Transform& parent);

}  // namespace content
