#include "platform/render/gl/SkyStrips.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/gl/SkyDrawer.h"

namespace engine::gl {
namespace {

// Along a row of an upright view the rays sink towards the horizon at the screen's sides, so a strip's
// lowest over it and its highest under it lie at its ends; its middle, the samples down it and the
// margins cover a view turned a little about its axis.
constexpr int kAcross = 3, kDown = 17;
constexpr float kElevationMargin = 0.004f;

float ColumnX(float left, float right, int i) {
    return left + (right - left) * static_cast<float>(i) / (kAcross - 1);
}

// The highest of `values` (the lowest, if `lowest`) around the hills' strip where the rays of the
// screen's strip from `left` to `right` that `wanted` keeps lie, with some to spare; `whole`, the
// extreme of all, where they sweep too far around to tell; nothing where it keeps none.
template <class Wanted>
std::optional<float> AroundStrip(const ScreenRays& rays, float left, float right,
                                 const std::vector<float>& values, bool lowest, float whole, Wanted wanted) {
    float low = 2, high = -1;
    for (int j = 0; j < kDown; ++j)
        for (int i = 0; i < kAcross; ++i) {
            Ray r = rays.At(ColumnX(left, right, i), -1 + 2 * static_cast<float>(j) / (kDown - 1));
            if (!wanted(r)) continue;
            low = std::min(low, r.around);
            high = std::max(high, r.around);
        }
    if (high < low) return std::nullopt;
    // A strip across the seam at 0 and 1, or rays near the zenith that sweep all around, take the
    // extreme of all.
    if (!(high - low < 0.25f)) return whole;
    const int n = static_cast<int>(values.size());
    float spare = 0.25f * (high - low);
    int first = static_cast<int>(std::floor((low - spare) * static_cast<float>(n) - 0.5f)) - 2;
    int last = static_cast<int>(std::floor((high + spare) * static_cast<float>(n) - 0.5f)) + 3;
    float extreme = values[static_cast<std::size_t>(first & (n - 1))];
    for (int k = first; k <= last; ++k) {
        float v = values[static_cast<std::size_t>(k & (n - 1))];
        extreme = lowest ? std::min(extreme, v) : std::max(extreme, v);
    }
    return extreme;
}

}  // namespace

float StripClearOfHills(const ScreenRays& rays, float left, float right, const std::vector<float>& tops,
                        float highest) {
    // The rays that may meet a hill: those not over the highest of all.
    const std::optional<float> top = AroundStrip(rays, left, right, tops, false, highest, [&](Ray r) {
        return !(r.elevation > highest + kElevationMargin);
    });
    if (!top) return -1;
    auto clear = [&](float y) {
        for (int i = 0; i < kAcross; ++i)
            if (!(rays.At(ColumnX(left, right, i), y).elevation > *top + kElevationMargin)) return false;
        return true;
    };
    if (!clear(1)) return 1;
    if (clear(-1)) return -1;
    float below = -1, above = 1;
    // To within about a row of a 720-row screen: the result stays on the clear side.
    for (int i = 0; i < 10; ++i) {
        float mid = 0.5f * (below + above);
        (clear(mid) ? above : below) = mid;
    }
    for (int i = 1; i < 5; ++i)
        if (!clear(above + (1 - above) * static_cast<float>(i) / 5)) return 1;
    return above;
}

float StripUnderNearHills(const ScreenRays& rays, float left, float right, const std::vector<float>& ridges,
                          float lowest, float highest) {
    // Turned over or steeper than a game's view: the search takes the rays to rise up the screen.
    const float middle = 0.5f * (left + right);
    if (!(rays.At(middle, 1).elevation > rays.At(middle, -1).elevation)) return -1;
    // The rays that may pass under that layer's ridge: those not over its highest point.
    const std::optional<float> bottom = AroundStrip(rays, left, right, ridges, true, lowest, [&](Ray r) {
        return !(r.elevation > highest + kElevationMargin);
    });
    if (!bottom) return -1;
    auto under = [&](float y) {
        for (int i = 0; i < kAcross; ++i)
            if (!(rays.At(ColumnX(left, right, i), y).elevation < *bottom - kElevationMargin)) return false;
        return true;
    };
    if (!under(-1)) return -1;
    float below = -1, above = 1;
    if (under(above)) below = 1;
    // To within about a row of a 720-row screen: the result stays on the covered side.
    for (int i = 0; i < 10 && below < 1; ++i) {
        float mid = 0.5f * (below + above);
        (under(mid) ? below : above) = mid;
    }
    for (int i = 1; i < 5; ++i)
        if (!under(-1 + (below + 1) * static_cast<float>(i) / 5)) return -1;
    return below;
}

// A ray from an eye over the ground's highest point and inside its area that meets the plane of its
// lowest point inside the area has crossed the surface on its way there (it starts above it and ends
// under it). Down an upright view's column those points move away along a line, so they leave the
// area once.
float GroundTop(const ScreenRays& rays, float x, const GroundCover& g, float farthest) {
    // A little inside the area's edge: its last row of pixels is only partly ground.
    const float spare = 0.02f;
    auto onGround = [&](float y) {
        Vector3 dir = rays.Direction(x, y);
        if (dir.y > -1e-4f) return false;
        float along = (g.lowest - rays.eye.y) / dir.y;
        Vector3 p = rays.eye + dir * along;
        return along < farthest && p.x > g.lowX + spare && p.x < g.highX - spare && p.z > g.lowZ + spare &&
               p.z < g.highZ - spare;
    };
    if (!onGround(-1)) return -1;
    float below = -1, above = 1;
    if (onGround(above)) return 1;
    for (int i = 0; i < 12; ++i) {
        float mid = 0.5f * (below + above);
        (onGround(mid) ? below : above) = mid;
    }
    for (int i = 1; i < 5; ++i)
        if (!onGround(-1 + (below + 1) * static_cast<float>(i) / 5)) return -1;
    return below;
}

}  // namespace engine::gl
