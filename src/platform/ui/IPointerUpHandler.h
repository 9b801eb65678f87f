#pragma once

#include "platform/ui/PointerEventData.h"

namespace engine {

/// Told when the pointer that pressed its object is released, wherever the pointer is now. See
/// EventSystem for which object receives an event.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace engine
