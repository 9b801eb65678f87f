#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

/// One step of a lobby lesson: while it is shown it waits for the player to press one of the buttons
/// it names; then it hides itself and shows the next step (its next sibling), or, as the last step,
/// raises `eventOnLessonDone`, to which the lesson's end operation is bound.
class LobbyTutorialStep : public engine::Behaviour {
public:
    engine::Event<> eventOnLessonDone;
    // Authored.
    std::vector<engine::Ref<engine::Button>> _awaitedButtons;

    /// Moves on as a press of an awaited button would.
    void Complete();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAwaitedButtonClicked();

    std::vector<std::pair<engine::Ref<engine::Button>, engine::Event<>::Token>> _subscriptions;
};
