#pragma once

#include "platform/ui/PointerEventData.h"

namespace engine {

/// Told when a press begins on its object (or on a child without a handler of its own). See EventSystem
/// for which object receives an event.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace engine
