#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;

/// Something drawn on a canvas inside its object's rectangle (which it adds when missing). What a
/// renderer reads: `screenRect`, `drawColor` and the subclass's content, in the canvas's draw order.
class Graphic : public Behaviour {
public:
    // Authored
    Color color{1, 1, 1, 1};
    /// The pointer can hit this graphic (and so the handlers on it and above it).
    bool raycastTarget = true;

    RectTransform& rectTransform() { return RectTransform::Require(gameObject()); }
    Rect screenRect() { return rectTransform().screenRect(); }
    Canvas* canvas() const;

    /// Colour multiplier set by a button's transition; white otherwise.
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    /// The colour to draw: colour times tint, alpha also times the canvas groups' alpha.
    Color drawColor() const;

    /// Whether the pointer at `screenPoint` (pixels) hits this graphic, groups aside.
    virtual bool HitTest(Vector2 screenPoint);

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace engine
