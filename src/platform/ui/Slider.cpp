/*
 * Keeps a number inside an authored range and mirrors it in the anchors of a fill and a handle.
 * Pointer input becomes a fraction of the track, then a value, and from there takes the same path
 * as a call from code: clean, store, redraw, notify. Enabling cleans the stored value again but
 * raises no event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {
namespace {
bool IsReversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
}  // namespace

float Slider::Clean(float value) const {
    // Sorted because std::clamp needs its low bound first, while the authored range may run
    // downwards.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float value, bool notify) {
    float v = Clean(value);
    bool changed = v != value_;
    // Stored and drawn before the event, so a listener that reads the slider sees the new value.
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    // Also works for a downward range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return Math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(Math::LerpUnclamped(minValue, maxValue, std::isnan(fraction) ? 0.0f : Math::Clamp01(fraction)));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = Clean(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = AxisOf(direction);
    bool reversed = IsReversed(direction);
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // The fill stays attached to the starting end: at 0.3 it spans 0 to 0.3, or 0.7 to 1 when
        // reversed.
        Vector2 min(0), max(1);
        if (reversed)
            min[axis] = 1.0f - n;
        else
            max[axis] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 min(0), max(1);
        // Equal anchors pin the handle to a point, leaving its length along the track to its size
        // delta.
        min[axis] = max[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    // The track is the parent of the handle (or of the fill); without either, the slider itself.
    RectTransform* moving = handleRect ? handleRect.get() : fillRect.get();
    Transform* trackTransform = moving ? moving->transform().parent() : &transform();
    if (!trackTransform) return;
    Rect track = RectTransform::Require(trackTransform->gameObject()).screenRect();
    int axis = AxisOf(direction);
    float length = track.size()[axis];
    // A track without length would make the division below meaningless.
    if (length <= 0) return;
    float t = Math::Clamp01((screenPoint[axis] - track.min()[axis]) / length);
    SetNormalizedValue(IsReversed(direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (IsInteractable()) SetFromPointer(eventData.position);
}

}  // namespace engine
