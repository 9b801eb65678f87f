#pragma once

#include "platform/ui/PointerEventData.h"

namespace engine {

/// Told each time the pointer that pressed its object moves, wherever the pointer is now. See
/// EventSystem for which object receives an event.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
