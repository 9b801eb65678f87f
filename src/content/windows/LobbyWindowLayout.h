#pragma once

#include "content/catalogue/Catalogue.h"
#include "foundation/AudioManager.h"
#include "platform/core/Transform.h"
#include "ui/LobbyWindow.h"

namespace content {

/// The lobby: money, sound switch, the three category tabs (the shown one highlighted), the shown item
/// with browse buttons, its one-line description (from `catalogue`), its purchase panels, the play
/// button with the next level's number and the three lessons over it. A too-expensive purchase is
/// answered by the NotEnoughMoneyFeedback on the lobby's object. Built inactive. `audio` is the sound
/// setting the switch turns (found at first use when null).
LobbyWindow& BuildLobbyWindow(engine::Transform& parent, const Catalogue& catalogue,
                              AudioManager* audio = nullptr);

}  // namespace content
