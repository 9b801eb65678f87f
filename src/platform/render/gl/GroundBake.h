#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine::gl {

/// What lights a surface: as the scene's shader takes it.
struct SurfaceLight {
    Vector3 direction{0, -1, 0};
    Color colour{0.6f, 0.6f, 0.6f, 1}, ambient{0.45f, 0.45f, 0.45f, 1};
    float emission = 0;
};

/// A terrain's varied ground colour, lit, laid over its area once: drawing it then costs a pixel
/// one lookup where the shader would look up the noise twice, weigh grass, soil and rock, and light
/// it. Only the finest grain is left to the pixel. Texels hold half the colour (lit ground may
/// pass 1), rows from the area's low z up, columns from its low x.
struct BakedGround {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

/// `heights` is the terrain's grid (`columns` x `rows`, x fastest) over `size` (x, z), centred on
/// the mesh's origin; `model` places the mesh in the world, `noise` is the scene's 128 x 128 noise.
BakedGround BakeGround(const std::vector<float>& heights, int columns, int rows, Vector3 size,
                       const Matrix4x4& model, Color colour, const SurfaceLight& light,
                       const std::vector<std::uint8_t>& noise);

}  // namespace engine::gl
