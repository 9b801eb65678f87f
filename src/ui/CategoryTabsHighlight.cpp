/*
 * Polls the lobby in each LateUpdate, so the tab colours follow the category however it changed.
 */
#include "ui/CategoryTabsHighlight.h"

void CategoryTabsHighlight::LateUpdate() {
    if (!_lobby) return;
    auto shown = static_cast<std::size_t>(_lobby->ActiveCategory());
    for (std::size_t i = 0; i < _tabs.size(); ++i)
        if (_tabs[i]) _tabs[i]->color = i == shown ? _selectedColor : _normalColor;
}
