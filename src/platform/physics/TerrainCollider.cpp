/*
 * Stores a validated grid of heights and interpolates between its samples. SetHeights replaces the
 * whole grid or nothing, so SampleHeight can index heights_ from the stored counts alone.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace engine {

void TerrainCollider::SetHeights(int columns, int rows, float cellSize, std::vector<float> heights) {
    // Written as a negated test so that a NaN cell size is refused too.
    if (columns < 2 || rows < 2 || !(cellSize > 0) ||
        heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        Log::Error("TerrainCollider: a " + std::to_string(columns) + " x " + std::to_string(rows) +
                   " grid needs a positive cell size and one height per sample, got " +
                   std::to_string(heights.size()));
        return;
    }
    columns_ = columns;
    rows_ = rows;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    MarkShapeChanged();
}

float TerrainCollider::SampleHeight(float x, float z) const {
    if (columns_ < 2 || rows_ < 2) return 0;
    float gx = x / cellSize_, gz = z / cellSize_;
    if (gx < 0 || gz < 0 || gx > columns_ - 1 || gz > rows_ - 1) return 0;
    // The far edge belongs to the last cell: with 5 columns, gx = 4 gives ix = 3 and fx = 1, so
    // at(ix + 1, iz) still reads inside the row.
    int ix = std::min(static_cast<int>(gx), columns_ - 2), iz = std::min(static_cast<int>(gz), rows_ - 2);
    float fx = gx - ix, fz = gz - iz;
    auto at = [&](int cx, int cz) { return heights_[static_cast<std::size_t>(cz * columns_ + cx)]; };
    float near = at(ix, iz) * (1 - fx) + at(ix + 1, iz) * fx;
    float far = at(ix, iz + 1) * (1 - fx) + at(ix + 1, iz + 1) * fx;
    return near * (1 - fz) + far * fz;
}

}  // namespace engine
