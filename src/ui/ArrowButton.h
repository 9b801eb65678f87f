#pragma once

#include <cstdint>
#include <optional>

#include "foundation/ArrowData.h"
#include "foundation/ArrowType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

/// One arrow type's button on the in-game arrows panel: its icon, title and stock, and a frame while
/// it is the selected type.
class ArrowButton : public engine::Behaviour {
public:
    engine::Event<ArrowType> eventOnPressed;
    // Authored.
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::GameObject> _selectedStateBorders;
    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _countText;

    ArrowType Type() const { return _arrowType; }

    /// Takes the type's catalogue record and shows its icon and title.
    void Initialize(ArrowType type);
    /// Plain digits; the empty text for the unlimited stock (2147483647).
    void UpdateCount(std::int32_t count);
    void ChangeSelectedState(bool newState);
    /// Bound to the button's press: raises `eventOnPressed` with this button's type.
    void OnPressed();

private:
    ArrowType _arrowType = ArrowType::Base;
    std::optional<ArrowData> _data;
};
