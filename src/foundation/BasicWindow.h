#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

/// Base of every full-screen window: fades in through the canvas group on its own object when shown,
/// disappears at once when hidden. `Show` and `Hide` are virtual so that a window that widens them
/// (the lobby refreshes itself on show) is reached through a plain window lookup too.
class BasicWindow : public engine::Behaviour {
public:
    /// Activates the window at alpha 0 and fades it to 1 over `timeToShow` seconds (at once for 0).
    virtual void Show(float timeToShow);
    /// Deactivates the window at once; its alpha fades to 0 over `timeToHide` seconds meanwhile.
    virtual void Hide(float timeToHide);

protected:
    BasicWindow() = default;
    /// Looks up the canvas group; done once, on the first show.
    virtual void Initialize();

    engine::Ref<engine::CanvasGroup> _cg;
    bool _initialized = false;

private:
    void FadeTo(float alpha, float time);

    // A new fade replaces the running one, so a window shown again right after a hide ends opaque.
    engine::Tween _fade;
};
