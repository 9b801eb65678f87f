/*
 * Fills in the reward text before the fade starts, and on leaving brings the lobby in while this
 * window fades out.
 */
#include "ui/LoseWindow.h"

#include "foundation/UIManager.h"
#include "platform/core/NumberText.h"
#include "ui/LobbyWindow.h"

void LoseWindow::Show(std::int32_t moneyRewardSize) {
    if (_moneyRewardText) _moneyRewardText->text = engine::NumberText::FormatInt(moneyRewardSize);
    BasicWindow::Show(0.5f);
}

void LoseWindow::OpenLobby() {
    if (LobbyWindow* lobby = UIManager::Get<LobbyWindow>()) lobby->Show(0.5f);
    Hide(0.5f);
}
