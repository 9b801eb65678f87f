#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace engine {

/// Draws a polyline through its points with a width, as a camera-facing strip. Points are in the
/// object's local space unless `useWorldSpace` is set.
class LineRenderer : public Behaviour {
public:
    int positionCount() const { return static_cast<int>(points_.size()); }
    void SetPositionCount(int count) { points_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
    /// Out-of-range indices are ignored on write and read as zero.
    void SetPosition(int index, Vector3 point) {
        if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = point;
    }
    Vector3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)] : Vector3(0);
    }
    void SetPositions(std::vector<Vector3> points) { points_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return points_; }

    bool useWorldSpace = false;
    float startWidth = 0.02f;
    float endWidth = 0.02f;
    MaterialRef material = Material::Create("line", {1, 1, 1, 1}, 1);

private:
    std::vector<Vector3> points_;
};

}  // namespace engine
