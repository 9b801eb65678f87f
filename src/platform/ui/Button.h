#pragma once

#include "platform/core/Event.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace engine {

/// A control that raises `onClick` when it is clicked (pressed and released over it) while it is
/// active and interactable. Content binds the game's operations to `onClick`.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    /// Presses the button as a click would (for drivers and tools): raises `onClick` if the button is
    /// active and interactable. Returns whether it did.
    bool Press();

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
