/*
 * Fills one button from its type's catalogue record and reports presses by type, leaving the
 * reaction to whoever subscribed.
 */
#include "ui/ArrowButton.h"

#include "foundation/ArrowsConfig.h"
#include "foundation/ConfigSystem.h"
#include "platform/core/NumberText.h"
#include "progression/PlayerDataManager.h"
#include "ui/AbandonOnMissingRecord.h"
#include "ui/IconLibrary.h"

void ArrowButton::Initialize(ArrowType type) {
    // Set before the early returns, so a press reports this type even when no record is found.
    _arrowType = type;
    auto* arrows = ConfigSystem::Get<ArrowsConfig>();
    if (!arrows) return;
    AbandonOnMissingRecord([&] { _data = arrows->GetData(type); });
    // Still empty if a first lookup was abandoned; icon and title then stay as they were.
    if (!_data) return;
    IconLibrary::Show(_icon.get(), _data->Icon);
    if (_title) _title->text = _data->Title;
}

void ArrowButton::UpdateCount(std::int32_t count) {
    if (!_countText) return;
    _countText->text = count == PlayerDataManager::kUnlimited ? "" : engine::NumberText::FormatInt(count);
}

void ArrowButton::ChangeSelectedState(bool newState) {
    if (_selectedStateBorders) _selectedStateBorders->SetActive(newState);
}

void ArrowButton::OnPressed() {
    eventOnPressed.Raise(_arrowType);
}
