#include "platform/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {
namespace {

Vector3 PerpendicularPart(Vector3 v, Vector3 unitAxis) {
    return v - unitAxis * glm::dot(v, unitAxis);
}

Vector3 AnyPerpendicular(Vector3 unit) {
    Vector3 axis = glm::cross(unit, Vector3(0, 1, 0));
    if (glm::length(axis) < 1e-4f) axis = glm::cross(unit, Vector3(1, 0, 0));
    return glm::normalize(axis);
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vector3 target, Vector3 bendHint) {
    const Vector3 a = upper.position();
    const Vector3 b = middle.position();
    const Vector3 c = end.position();
    const float ab = glm::length(b - a);
    const float bc = glm::length(c - b);
    if (ab < 1e-6f || bc < 1e-6f) return;

    Vector3 toTarget = target - a;
    const Vector3 dir = glm::length(toTarget) > 1e-6f ? glm::normalize(toTarget) : glm::normalize(c - a);
    // A target out of reach stretches the chain along the line to it; one too close folds it fully.
    const float reach = std::clamp(glm::length(toTarget), std::abs(ab - bc), ab + bc);

    // The elbow stays on the side of the line where it already is, so the bend plane is kept.
    Vector3 pole = PerpendicularPart(b - a, dir);
    if (glm::length(pole) < 1e-4f * ab) pole = PerpendicularPart(bendHint, dir);
    pole = glm::length(pole) < 1e-6f ? AnyPerpendicular(dir) : glm::normalize(pole);

    const float cosShoulder = std::clamp((ab * ab + reach * reach - bc * bc) / (2 * ab * reach), -1.0f, 1.0f);
    const float sinShoulder = std::sqrt(std::max(0.0f, 1 - cosShoulder * cosShoulder));
    const Vector3 elbow = a + dir * (ab * cosShoulder) + pole * (ab * sinShoulder);
    upper.SetRotation(Math::FromToRotation(b - a, elbow - a) * upper.rotation());

    const Vector3 middleAt = middle.position();
    const Vector3 reached = a + dir * reach;
    middle.SetRotation(Math::FromToRotation(end.position() - middleAt, reached - middleAt) *
                       middle.rotation());
}

}  // namespace engine
