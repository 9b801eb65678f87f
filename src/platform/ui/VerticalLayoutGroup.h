#pragma once

#include "platform/ui/LayoutGroup.h"

namespace engine {

/// A LayoutGroup placing its children top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
};

}  // namespace engine
