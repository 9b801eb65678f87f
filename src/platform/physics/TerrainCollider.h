#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

/// Level ground from a grid of heights. The grid has `columns` x `rows` samples, row-major (x fastest),
/// `cellSize` apart; sample (0, 0) lies at the object's origin and the grid spreads along +x and +z.
/// Meant to stay static: give it no rigid body.
class TerrainCollider final : public Collider {
public:
    /// Takes the samples; a grid smaller than 2 x 2 or a height count that does not match is refused
    /// with an error and leaves the terrain unchanged.
    void SetHeights(int columns, int rows, float cellSize, std::vector<float> heights);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    /// The height of the grid surface at local (x, z), bilinear between samples; 0 outside the grid.
    float SampleHeight(float x, float z) const;

private:
    int columns_ = 0;
    int rows_ = 0;
    float cellSize_ = 1;
    std::vector<float> heights_;
};

}  // namespace engine
