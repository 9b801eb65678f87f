#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {

/// Settings for a whole subtree of the user interface: its opacity and whether it takes input. Groups
/// combine down the tree (alpha multiplies, the flags must all hold) up to and including a group that
/// ignores its parents. A disabled group has no effect.
class CanvasGroup : public Behaviour {
public:
    // Authored
    /// Buttons and sliders below respond to presses.
    bool interactable = true;
    /// Graphics below can be hit by the pointer.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    /// Clamped to [0, 1]; a tween animates it through this getter and setter.
    void SetAlpha(float alpha);

    /// The product of the group alphas over `object` and its ancestors (1 without groups).
    static float EffectiveAlpha(const GameObject& object);
    /// Whether no group over `object` turns raycasts off.
    static bool AllowsRaycasts(const GameObject& object);
    /// Whether no group over `object` makes it non-interactable.
    static bool AllowsInteraction(const GameObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
