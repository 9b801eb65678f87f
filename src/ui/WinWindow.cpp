/*
 * Shows the reward and, on leaving, moves the level on before opening the lobby, so that whatever
 * the lobby reads while opening comes after the level change.
 */
#include "ui/WinWindow.h"

#include "foundation/ManagersSystem.h"
#include "foundation/UIManager.h"
#include "platform/core/NumberText.h"
#include "progression/LevelsManager.h"
#include "ui/LobbyWindow.h"

void WinWindow::Show(std::int32_t moneyRewardSize) {
    if (_moneyRewardText) _moneyRewardText->text = engine::NumberText::FormatInt(moneyRewardSize);
    BasicWindow::Show(0.5f);
}

void WinWindow::OpenLobby() {
    if (LevelsManager* levels = ManagersSystem::Get<LevelsManager>()) levels->IncrementLevel();
    if (LobbyWindow* lobby = UIManager::Get<LobbyWindow>()) lobby->Show(0.5f);
    Hide(0.5f);
}
