/*
 * Lays out the active children of an object along one axis. Arrange and PreferredSize start from
 * the same filtered, optionally reversed child list and read the children's current rectangles, so
 * whatever sizes the children has to run before them. Arrange works in top-left, y-down figures
 * and turns them into anchors and anchored positions when it hands them to RectTransform::Place.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

LayoutGroup::~LayoutGroup() {
    // Marks the object's layout as changed, since a later pass no longer has this group to run.
    gameObject().NoteLayoutChange();
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf()) out.push_back(&RectTransform::Require(child->gameObject()));
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

Vector2 LayoutGroup::PreferredSize() {
    Vector2 size(padding.horizontal(), padding.vertical());
    auto children = LaidOutChildren();
    int cross = 1 - axis_;
    float crossMax = 0;
    for (RectTransform* child : children) {
        Vector2 s = child->rect().size();
        size[axis_] += s[axis_];
        crossMax = std::max(crossMax, s[cross]);
    }
    // The guard matters: with no children the unsigned size() - 1 would wrap to a huge count of
    // gaps.
    if (!children.empty()) size[axis_] += spacing * static_cast<float>(children.size() - 1);
    size[cross] += crossMax;
    return size;
}

void LayoutGroup::Arrange() {
    auto children = LaidOutChildren();
    if (children.empty()) return;
    Rect own = RectTransform::Require(gameObject()).rect();
    // Measured from the top-left corner, x to the right and y downwards.
    Vector2 inner(own.width - padding.horizontal(), own.height - padding.vertical());
    Vector2 start(padding.left, padding.top);
    Vector2 align = AnchorFractionFromTopLeft(childAlignment);
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    int main = axis_;
    int cross = 1 - axis_;
    float n = static_cast<float>(children.size());

    std::vector<Vector2> sizes;
    float used = spacing * (n - 1);
    for (RectTransform* child : children) {
        sizes.push_back(child->rect().size());
        used += sizes.back()[main];
    }
    // With 300 inside, two children of 100 and spacing 10, used is 210 and extra is 45 per slot.
    // Children that overfill the space get 0, never a negative share.
    float extra = expand[main] ? std::max(0.0f, inner[main] - used) / n : 0.0f;
    float total = used + extra * n;
    // Without expansion the same figures leave 90 free, so centred children start 45 in. When the
    // children overflow, the difference is negative and the alignment decides which side they
    // stick out on.
    float cursor = start[main] + (inner[main] - total) * align[main];

    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 size = sizes[i];
        float slot = size[main] + extra;
        if (control[main]) size[main] = slot;
        // Across the axis, control alone keeps the child's own size; it fills the group only when
        // expansion is on too.
        if (control[cross] && expand[cross]) size[cross] = inner[cross];
        Vector2 corner;
        corner[main] = cursor + (slot - size[main]) * align[main];
        corner[cross] = start[cross] + (inner[cross] - size[cross]) * align[cross];
        cursor += slot + spacing;

        RectTransform& child = *children[i];
        Vector2 pivot = child.pivot();
        // Anchor (0, 1) is the parent's top-left with y up, hence the negated y. A corner of (10,
        // 20), size (100, 50) and centred pivot give an anchored position of (60, -45).
        child.Place(Vector2(0, 1), pivot,
                    Vector2(corner.x + pivot.x * size.x, -corner.y - (1.0f - pivot.y) * size.y), size);
    }
}

}  // namespace engine
