#pragma once

#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "ui/LobbyTutorialController.h"
#include "ui/LobbyWindow.h"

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

/// The lesson band's place in the lobby's main square: below the purchase panel, above the play
/// button, so that a lesson's bubble never hides the item, its price or the control it points at.
inline constexpr float kLessonBandY = -255;
inline constexpr float kLessonBandHeight = 150;

/// The lobby tutorial over `lobby` (the lobby window's last child, drawn on top): the arrow, bow and
/// skin lessons, each a root of steps. A step that asks to open a tab moves on when the tab is
/// pressed; one that asks to tap ">" first brings the lobby to the item before the lesson's own and
/// moves on once the lesson's item is shown; one that asks to buy or select moves on only once the
/// inventory shows it done. The last step's OK button ends the lesson.
LobbyTutorialController& BuildLobbyLessons(engine::Transform& parent, LobbyWindow& lobby,
                                           const LobbyControls& controls);

}  // namespace content
