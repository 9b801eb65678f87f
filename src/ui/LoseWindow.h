#pragma once

#include <cstdint>

#include "duel/DuelWindows.h"
#include "foundation/BasicWindow.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

/// Closes a lost duel: shows the reward already paid and leads back to the lobby; the level stays.
class LoseWindow : public BasicWindow, public DuelResultWindow {
public:
    // Authored.
    engine::Ref<engine::Text> _moneyRewardText;

    using BasicWindow::Show;
    /// Writes the reward in plain digits and fades the window in over 0.5 s. Pays nothing.
    void Show(std::int32_t moneyRewardSize) override;
    /// Bound to the window's button.
    void OpenLobby();
};
