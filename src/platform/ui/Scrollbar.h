#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace engine {

/// A bar with a handle: `size` is the handle's share of the bar and `value` its place along the rest,
/// both in [0, 1]. The handle rectangle is driven through its anchors (its size delta and anchored
/// position stay authored, usually zero). Used as a display here: it takes no pointer input.
class Scrollbar : public Behaviour {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Authored
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    /// Above 1, the value snaps to that many evenly spaced steps.
    int numberOfSteps = 0;
    /// Raised with the new value when `SetValue` changes it.
    Event<float> onValueChanged;

    float value() const { return value_; }
    float size() const { return size_; }
    /// Clamped to [0, 1] (NaN counts as 0) and snapped to the steps; moves the handle.
    void SetValue(float value);
    /// Clamped to [0, 1] (NaN counts as 0); resizes the handle.
    void SetSize(float size);

    void OnEnable() override { UpdateHandle(); }

private:
    void UpdateHandle();

    float value_ = 0.0f;
    float size_ = 0.2f;
};

}  // namespace engine
