/*
 * Asks for the level number each frame but rewrites the text only when it differs from the last
 * one shown; enabling forgets that number and forces a rewrite.
 */
#include "ui/NextLevelText.h"

#include "foundation/ManagersSystem.h"
#include "platform/core/NumberText.h"
#include "progression/LevelsManager.h"

void NextLevelText::OnEnable() {
    _shown = -1;
    Refresh();
}

void NextLevelText::Update() {
    Refresh();
}

void NextLevelText::Refresh() {
    LevelsManager* levels = ManagersSystem::Get<LevelsManager>();
    if (!_text || !levels || levels->VisualLevelIndex() == _shown) return;
    _shown = levels->VisualLevelIndex();
    _text->text = "Level " + engine::NumberText::FormatInt(_shown);
}
