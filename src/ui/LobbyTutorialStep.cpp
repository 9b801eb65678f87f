/*
 * Runs one lesson step from being shown to handing over to its next sibling: enabling subscribes
 * to the awaited buttons, disabling drops those subscriptions, and Complete does the handover.
 */
#include "ui/LobbyTutorialStep.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void LobbyTutorialStep::OnEnable() {
    if (_onShown) _onShown();
    if (_moveOnWhen) return;
    for (const auto& button : _awaitedButtons) {
        if (!button) continue;
        auto token = button->onClick.Subscribe(this, [this] { OnAwaitedButtonClicked(); });
        _subscriptions.emplace_back(button, token);
    }
}

void LobbyTutorialStep::OnDisable() {
    for (auto& [button, token] : _subscriptions)
        if (button) button->onClick.Unsubscribe(token);
    _subscriptions.clear();
}

void LobbyTutorialStep::Update() {
    if (_moveOnWhen && _moveOnWhen()) Complete();
}

void LobbyTutorialStep::OnAwaitedButtonClicked() {
    // A press that shows the next step must not be taken by it too: only the shown step listens.
    if (!isActiveAndEnabled()) return;
    Complete();
}

void LobbyTutorialStep::Complete() {
    engine::Transform* parent = transform().parent();
    // With three steps, the second has sibling index 1, so `next` is 2 and is shown; for the
    // third, 3 is not below the count and the event is raised.
    int next = transform().GetSiblingIndex() + 1;
    gameObject().SetActive(false);
    if (parent && next < parent->childCount()) {
        parent->GetChild(next)->gameObject().SetActive(true);
        return;
    }
    eventOnLessonDone.Raise();
}
