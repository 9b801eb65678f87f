/*
 * Tracks whether the control is held and shows that, together with its interactability, as a tint
 * on a graphic.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
}

// Runs each frame because the public fields and the canvas groups above can change without a call
// to this class.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* target = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
    if (!target || transition != Transition::ColorTint) return;
    // Disabled wins over pressed.
    target->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine
