#pragma once

#include "platform/ui/LayoutGroup.h"

namespace engine {

/// A LayoutGroup placing its children left to right.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
};

}  // namespace engine
