#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

/// One step of a lobby lesson. It moves on either when the player presses one of the buttons it
/// names or, when it has a `_moveOnWhen` condition, in the first frame the condition holds (then
/// presses do not count: a step that asks to buy waits for the purchase itself). Moving on hides the
/// step and shows the next one (its next sibling), or, as the last step, raises `eventOnLessonDone`,
/// to which the lesson's end operation is bound.
class LobbyTutorialStep : public engine::Behaviour {
public:
    engine::Event<> eventOnLessonDone;
    // Authored.
    std::vector<engine::Ref<engine::Button>> _awaitedButtons;
    /// The control the step's frame shows the player (not read by the step itself).
    engine::Ref<engine::Button> _pointedButton;
    std::function<bool()> _moveOnWhen;
    /// Runs each time the step is shown (it may bring the lobby to the item the step is about).
    std::function<void()> _onShown;

    /// Moves on as a press of an awaited button would.
    void Complete();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnAwaitedButtonClicked();

    std::vector<std::pair<engine::Ref<engine::Button>, engine::Event<>::Token>> _subscriptions;
};
