/*
 * Resolves a graphic's root canvas, final colour and pointer hit from its ancestors and rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

Canvas* Graphic::canvas() const {
    return Canvas::RootCanvasOf(gameObject());
}

Color Graphic::drawColor() const {
    float groups = CanvasGroup::EffectiveAlpha(gameObject());
    // Alpha 0.8, tint alpha 0.5 and groups at 0.5 draw at 0.2.
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groups};
}

bool Graphic::HitTest(Vector2 screenPoint) {
    Rect r = screenRect();
    return r.width > 0 && r.height > 0 && r.Contains(screenPoint);
}

}  // namespace engine
