#pragma once

#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "ui/LobbyTutorialController.h"

namespace content {

/// The lobby controls the lessons point at.
struct LobbyControls {
    engine::Button* skinTab = nullptr;
    engine::Button* bowTab = nullptr;
    engine::Button* arrowTab = nullptr;
    engine::Button* right = nullptr;
    engine::Button* buy = nullptr;
    engine::Button* cantBuy = nullptr;
    engine::Button* select = nullptr;
    engine::Button* buyArrow = nullptr;
    engine::Button* cantBuyArrow = nullptr;
};

/// The lobby tutorial over the lobby window `parent` (its last child, drawn on top): the arrow, bow
/// and skin lessons, each a root of steps. Every step names what to press and moves on when it is
/// pressed (or when its hint is tapped); the last step's OK button ends the lesson.
LobbyTutorialController& BuildLobbyLessons(engine::Transform& parent, const LobbyControls& controls);

}  // namespace content
