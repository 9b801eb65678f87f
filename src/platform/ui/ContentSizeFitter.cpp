/*
 * Resizes a rectangle to its layout group's preferred size, and reports a layout change when the
 * fitter goes away.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutGroup.h"

namespace engine {

ContentSizeFitter::~ContentSizeFitter() {
    gameObject().NoteLayoutChange();
}

void ContentSizeFitter::Fit() {
    auto* group = GetComponent<LayoutGroup>();
    if (!group) return;
    // Measured once, so both axes use the size from before either was changed.
    Vector2 preferred = group->PreferredSize();
    RectTransform& rect = RectTransform::Require(gameObject());
    if (horizontalFit == FitMode::PreferredSize) rect.SetSizeWithCurrentAnchors(0, preferred.x);
    if (verticalFit == FitMode::PreferredSize) rect.SetSizeWithCurrentAnchors(1, preferred.y);
}

}  // namespace engine
