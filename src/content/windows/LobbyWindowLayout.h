#pragma once

#include "foundation/AudioManager.h"
#include "platform/core/Transform.h"
#include "ui/LobbyWindow.h"

namespace content {

/// The lobby: money, sound switch, the three category tabs, the shown item with browse buttons,
/// its purchase panels and arrow descriptions, the play button and the three lessons over it.
/// Built inactive. `audio` is the sound setting the switch turns (found at first use when null).
LobbyWindow& BuildLobbyWindow(engine::Transform& parent, AudioManager* audio = nullptr);

}  // namespace content
