#pragma once

#include "platform/ui/PointerEventData.h"

namespace engine {

/// Told when its object was pressed and the pointer is released over it again. See EventSystem for
/// which object receives an event.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
