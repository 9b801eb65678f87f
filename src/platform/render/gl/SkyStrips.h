#pragma once

#include <cmath>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct GroundCover;

namespace gl {

/// Where the ray through a point of the screen (x and y from -1 to 1) goes: the sine of its elevation
/// and its place around the hills' strip, as the sky shader works them out.
struct Ray {
    float elevation, around;
};
/// The rays through the screen of a view, from its inverse view-projection and its eye. The far
/// plane's points are linear in the screen's coordinates: a few thousand rays a frame cost two
/// multiply-adds each rather than a matrix product.
struct ScreenRays {
    ScreenRays(const Matrix4x4& inverseViewProjection, Vector3 eye)
        : centre(inverseViewProjection * Vector4(0, 0, 1, 1)),
          alongX(inverseViewProjection[0]),
          alongY(inverseViewProjection[1]),
          eye(eye) {}
    Vector3 Direction(float x, float y) const {
        Vector4 far = centre + alongX * x + alongY * y;
        return Math::Normalized(Vector3(far) / far.w - eye);
    }
    Ray At(float x, float y) const {
        Vector3 dir = Direction(x, y);
        float around = dir.z / (std::abs(dir.x) + std::abs(dir.z) + 1e-20f);
        return {dir.y, (dir.x >= 0 ? 1 - around : 3 + around) * 0.25f};
    }
    Vector4 centre, alongX, alongY;
    Vector3 eye;
};

/// The height (-1 to 1) above which every ray of the screen's strip from `left` to `right` passes over
/// the highest hill it could show; 1, hills everywhere, where it cannot be told. `tops` are the
/// highest hill at each sample around the hills' strip, `highest` the highest of all, as sines of
/// elevation. The search takes the rays to rise up the screen, as an upright view's do.
float StripClearOfHills(const ScreenRays& rays, float left, float right, const std::vector<float>& tops,
                        float highest);
/// The height (-1 to 1) below which every ray of that strip passes under the lowest ridge of the
/// nearest hills it could show, so nothing but that layer is seen; -1, none of it, where that cannot be
/// told. `ridges` are the nearest layer's heights around, `lowest` and `highest` the extremes of all.
float StripUnderNearHills(const ScreenRays& rays, float left, float right, const std::vector<float>& ridges,
                          float lowest, float highest);
/// Where the column at `x` stops showing the ground `g`, seen from an eye over its highest point and
/// inside its area, up to `farthest` away; -1 where the column's foot is not on it.
float GroundTop(const ScreenRays& rays, float x, const GroundCover& g, float farthest);

}  // namespace gl
}  // namespace engine
