/*
 * Combines the groups on an object and its ancestors by one upward walk, which multiplies alphas
 * or stops at the first flag that is off.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// Visits the enabled groups that apply to `object`, nearest first; `visit` returns false to stop.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            // The walk ends only after this object's remaining groups are visited, so its other
            // enabled groups still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

// NaN becomes 0 here, as it would otherwise spread through the product in EffectiveAlpha.
void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::isnan(alpha) ? 0.0f : Math::Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    // This assigns rather than compares: the first false is kept and ends the walk.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

}  // namespace engine
