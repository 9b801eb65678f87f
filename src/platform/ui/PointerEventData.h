#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

/// One pointer event as handlers see it. Positions are screen pixels, origin at the bottom-left.
struct PointerEventData {
    /// Stands for the mouse; touches use their finger index (0 and up).
    static constexpr int kMousePointerId = -1;

    int pointerId = 0;
    Vector2 position{0};
    /// Movement since the previous event of this pointer.
    Vector2 delta{0};
    /// Where the current press began.
    Vector2 pressPosition{0};
    /// The object that received the press (the pointer-down or click handler), or null.
    Ref<GameObject> pressedObject;
    /// The topmost raycast target under the pointer now, or null.
    Ref<GameObject> hitObject;
};

}  // namespace engine
