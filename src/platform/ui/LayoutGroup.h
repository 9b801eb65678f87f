#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextAnchor.h"

namespace engine {

/// Places the active children of its object in a row (horizontal) or a column (vertical), in child
/// order, inside the object's rectangle less the padding. Children keep their own size unless the
/// group controls it; force-expand shares the free space out equally between the children's slots
/// (a child whose size is not controlled sits in its slot by the alignment). Children are driven
/// through their anchors (set to the rectangle's top-left), anchored position and size delta.
/// Layouts run in Canvas::ForceUpdateCanvases and LayoutRebuilder::RebuildNow.
class LayoutGroup : public Behaviour {
public:
    // Authored
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    /// Places the children last to first.
    bool reverseArrangement = false;

    ~LayoutGroup() override;

    /// Places the children now.
    void Arrange();
    /// The smallest size holding the children at their sizes with padding and spacing (canvas units).
    Vector2 PreferredSize();

protected:
    explicit LayoutGroup(int axis) : axis_(axis) {}

private:
    std::vector<RectTransform*> LaidOutChildren() const;

    int axis_;  // 0: a row, 1: a column
};

}  // namespace engine
