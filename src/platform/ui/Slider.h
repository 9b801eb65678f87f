#pragma once

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

/// A value between `minValue` and `maxValue` shown by a fill rectangle and a handle (both driven
/// through their anchors inside their parents, the slider's track), and set by pressing or dragging
/// along the track while interactable.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Authored
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    /// Raised with the new value whenever it changes through `SetValue` or the pointer.
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamped to the range (NaN counts as `minValue`), rounded with `wholeNumbers`; raises
    /// `onValueChanged` when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEnable() override;

private:
    float Clean(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);

    float value_ = 0.0f;
};

}  // namespace engine
