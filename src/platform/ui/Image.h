#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

/// A sprite (or, without one, a plain rectangle of its colour), optionally filled only in part: a bar
/// filled from one edge, or a pie filled around its centre.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: the edge the pie starts at.
    enum class FillOrigin { LeftOrBottom = 0, RightOrTop = 1 };

    // Authored
    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::LeftOrBottom;
    /// Radial fills turn clockwise from the origin.
    bool fillClockwise = true;
    /// The sprite keeps its proportions, centred in the rectangle.
    bool preserveAspect = false;

    /// The filled fraction, in [0, 1]; 1 on creation. Only Filled images show it.
    float fillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1]; NaN counts as 0.
    void SetFillAmount(float amount);

    /// Where the sprite is drawn on screen (pixels): the rectangle, narrowed to the sprite's proportions
    /// when `preserveAspect` is set.
    Rect drawRect();
    /// The visible part of `drawRect` of a Horizontal or Vertical fill (all of it otherwise).
    Rect filledRect();

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
