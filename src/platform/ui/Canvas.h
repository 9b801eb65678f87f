#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Graphic;

/// A screen-space canvas: the root of a user-interface tree drawn over the scene. A canvas with no
/// canvas above it is a root canvas: its rectangle is the whole screen (see Screen), in canvas units
/// of 1 / scale pixels, where a CanvasScaler on the same object sets the scale (1 without one). The
/// canvas drives its own Transform (placed at the screen's centre, scaled by the scale) so that world
/// positions below it are screen pixels. A canvas below another one is an ordinary rectangle of it.
///
/// Draw order: root canvases by ascending `sortingOrder` (equal orders in the order they were enabled),
/// inside a canvas the objects depth first in child order; later is drawn on top and hit first.
class Canvas : public Behaviour {
public:
    // Authored
    int sortingOrder = 0;

    /// True when no object above this one carries a canvas.
    bool isRootCanvas() const;
    /// Pixels per canvas unit for the current screen.
    float scaleFactor() const;
    /// The root canvas's rectangle (the screen in canvas units).
    RectTransform& rectTransform();

    /// Every active graphic of this canvas in draw order (first drawn first).
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    /// Runs the layout groups and size fitters of every active root canvas and brings every rectangle's
    /// Transform into step, at once; a canvas in which nothing the layout reads changed since its last
    /// pass is left as it is (see LayoutWatch). Also runs at the start of every frame's input stage.
    static void ForceUpdateCanvases();
    /// The active, enabled root canvases in draw order.
    static std::vector<Canvas*> AllInDrawOrder();
    /// The root canvas above (or on) `object`, or nullptr.
    static Canvas* RootCanvasOf(const GameObject& object);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    RectTransform::Frame DriveRoot(RectTransform& rect);

    LayoutWatch layout_;
    struct ScaleInputs {
        Vector2 screen;
        Vector2 reference;
        float match;
        float factor;
        int mode;
    };
    mutable ScaleInputs scaleInputs_{};
    mutable float scale_ = 1.0f;
    mutable bool scaleKnown_ = false;
};

}  // namespace engine
