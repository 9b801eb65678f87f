#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "ui/LobbyWindow.h"

/// Colours the lobby's category tab of the shown category apart from the other two.
class CategoryTabsHighlight : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<LobbyWindow> _lobby;
    /// Indexed by LobbyWindowCategory.
    std::array<engine::Ref<engine::Image>, 3> _tabs;
    engine::Color _normalColor{0.28f, 0.42f, 0.7f, 1};
    engine::Color _selectedColor{1, 0.9f, 0.2f, 1};

    void LateUpdate() override;
};
