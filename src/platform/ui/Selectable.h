#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace engine {

/// Base of the controls the player presses (buttons, sliders): an interactable flag that the canvas
/// groups above can veto, and an optional colour tint of a target graphic per state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };

    // Authored
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    /// The graphic tinted by the transition; the graphic on this object when unset.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// `interactable`, and every canvas group above allows interaction.
    bool IsInteractable() const;
    /// A pointer pressed this control and has not been released yet.
    bool isPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void ApplyTint();

private:
    bool pressed_ = false;
};

}  // namespace engine
