/*
 * Computes a terrain's ground colours on the CPU. BakeGround derives a normal for each grid point
 * from the heights, then walks the output texels. For each one it blends height and normal from
 * the four surrounding grid points and places the result in the world. Two noise readings, the
 * slope and the world height then decide the mix of grass, soil and rock, which is lit and stored
 * as bytes.
 */
#include "platform/render/gl/GroundBake.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {
namespace {

// Has to stay a power of two, since Noise wraps its lattice points with a mask of this value less
// one.
constexpr int kNoiseSize = 128;
// A texel every eighth of a metre: finer than the soil patches' soft edges.
constexpr float kTexelsPerUnit = 8;
// At eight texels a unit this cap is met at 128 units; a longer side gets coarser texels instead
// of a larger picture.
constexpr int kMostTexels = 1024;

// The edges must differ, as their difference is the divisor. Halfway between them gives 0.5, and
// both ends flatten out.
float Smoothstep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The noise at `p` as the GPU's linear filtering with repeat reads it.
float Noise(const std::vector<std::uint8_t>& noise, Vector2 p) {
    // Texel centres lie at half steps, hence the shift. For p.x = 0, x is -0.5: the floor is -1,
    // which the mask turns into column 127, and the result is an even blend of columns 127 and 0.
    float x = p.x * kNoiseSize - 0.5f, y = p.y * kNoiseSize - 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    // The size is a power of two: wrapping is a mask, for negative lattice points too.
    auto ix = static_cast<unsigned>(static_cast<long>(fx)), iy = static_cast<unsigned>(static_cast<long>(fy));
    constexpr unsigned kMask = kNoiseSize - 1;
    auto at = [&](unsigned i, unsigned j) {
        return static_cast<float>(noise[(j & kMask) * kNoiseSize + (i & kMask)]);
    };
    float tx = x - fx, ty = y - fy;
    float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    float near = a + (b - a) * tx, back = c + (d - c) * tx;
    return (near + (back - near) * ty) / 255.0f;
}

}  // namespace

BakedGround BakeGround(const std::vector<float>& heights, int columns, int rows, Vector3 size,
                       const Matrix4x4& model, Color colour, const SurfaceLight& light,
                       const std::vector<std::uint8_t>& noise) {
    BakedGround baked;
    columns = std::max(columns, 2);
    rows = std::max(rows, 2);
    // Too little noise gives a picture of zero width and height with no bytes, so a caller can
    // tell by the size that nothing was baked.
    if (noise.size() < static_cast<std::size_t>(kNoiseSize * kNoiseSize)) return baked;
    auto texels = [](float extent) {
        return std::clamp(static_cast<int>(std::ceil(extent * kTexelsPerUnit)), 2, kMostTexels);
    };
    baked.width = texels(size.x);
    baked.height = texels(size.z);
    baked.rgba.resize(static_cast<std::size_t>(baked.width) * static_cast<std::size_t>(baked.height) * 4);
    // Points past the end of a short height list count as height 0, so an incomplete grid still
    // bakes.
    auto height = [&](int x, int z) {
        std::size_t i =
            static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x);
        return i < heights.size() ? heights[i] : 0.0f;
    };
    // A grid of n points has n - 1 steps; raising both counts to at least 2 above keeps these
    // divisors from being zero.
    const float dx = size.x / static_cast<float>(columns - 1), dz = size.z / static_cast<float>(rows - 1);
    // The grid's normals as the terrain mesh gives them.
    std::vector<Vector3> normals;
    normals.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            // Neighbours are clamped at the border to stay inside the grid. With a step of 1,
            // heights 1 on the left and 3 on the right give an x of -1 against a y of 1: the
            // normal leans away from the rise.
            float hl = height(std::max(x - 1, 0), z), hr = height(std::min(x + 1, columns - 1), z);
            float hd = height(x, std::max(z - 1, 0)), hu = height(x, std::min(z + 1, rows - 1));
            normals.push_back(glm::normalize(Vector3((hl - hr) / (2 * dx), 1.0f, (hd - hu) / (2 * dz))));
        }
    auto normal = [&](int x, int z) {
        return normals[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(x)];
    };
    // The inverse transpose keeps normals perpendicular to the surface when the model scales its
    // axes unequally; the length it changes is restored per texel.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const Vector3 toLight = -Math::Normalized(light.direction);
    const Vector3 base(colour.r, colour.g, colour.b);
    for (int j = 0; j < baked.height; ++j)
        for (int i = 0; i < baked.width; ++i) {
            // Where the texel's centre lies on the grid, and the surface there.
            float gx = (static_cast<float>(i) + 0.5f) / static_cast<float>(baked.width) *
                       static_cast<float>(columns - 1);
            float gz = (static_cast<float>(j) + 0.5f) / static_cast<float>(baked.height) *
                       static_cast<float>(rows - 1);
            // Stopping at the last cell but one keeps x0 + 1 and z0 + 1 inside the grid. With 11
            // columns, x0 is at most 9.
            int x0 = std::min(static_cast<int>(gx), columns - 2),
                z0 = std::min(static_cast<int>(gz), rows - 2);
            float tx = gx - static_cast<float>(x0), tz = gz - static_cast<float>(z0);
            // Generic because it blends both the float heights and the vector normals with the
            // same weights.
            auto blend = [&](auto f) {
                auto near = f(x0, z0) + (f(x0 + 1, z0) - f(x0, z0)) * tx;
                auto back = f(x0, z0 + 1) + (f(x0 + 1, z0 + 1) - f(x0, z0 + 1)) * tx;
                return near + (back - near) * tz;
            };
            Vector3 local(-size.x / 2 + gx * dx, blend(height), -size.z / 2 + gz * dz);
            Vector3 world = Vector3(model * Vector4(local, 1));
            Vector3 n = glm::normalize(normalMatrix * blend(normal));

            Vector2 p(world.x, world.z);
            // Sampling by world position keeps the pattern's scale independent of the terrain's
            // size. The noise repeats about every 59 units for the broad reading and every 7.7 for
            // the fine one.
            float broad = Noise(noise, p * 0.017f), fine = Noise(noise, p * 0.13f + 0.5f);
            float slope = 1 - std::abs(n.y);
            Vector3 grass = base * (0.8f + 0.36f * broad);
            grass =
                glm::mix(grass, grass * Vector3(1.12f, 1.04f, 0.72f), 0.55f * Smoothstep(0.55f, 0.8f, fine));
            Vector3 soil = Vector3(0.46f, 0.38f, 0.27f) * (0.88f + 0.24f * fine);
            Vector3 rock = Vector3(0.5f, 0.49f, 0.47f) * (0.75f + 0.5f * fine);
            // The mean of both readings has to pass 0.7 before soil shows, and at 0.8 or more soil
            // takes 80%, leaving a fifth of the grass.
            float bare = 0.8f * Smoothstep(0.7f, 0.8f, broad * 0.5f + fine * 0.5f);
            // With fine at 0.5, rock begins at slope 0.3 (about 46 degrees) and is full at 0.5 (60
            // degrees); by height it runs from 3 to 6 units. The sum can reach 2, hence the clamp
            // in the mix.
            float stone = Smoothstep(0.3f, 0.5f, slope + (fine - 0.5f) * 0.25f) +
                          Smoothstep(4.0f, 7.0f, world.y + fine * 2.0f);
            Vector3 ground = glm::mix(glm::mix(grass, soil, bare), rock, std::clamp(stone, 0.0f, 1.0f));

            // The absolute value lights a normal turned away from the light as brightly as one
            // facing it.
            float diffuse = std::abs(glm::dot(n, toLight));
            Vector3 lit = Vector3(light.ambient.r, light.ambient.g, light.ambient.b) +
                          Vector3(light.colour.r, light.colour.g, light.colour.b) * diffuse;
            lit = glm::mix(lit, Vector3(1), light.emission);
            Vector3 shown = ground * lit * 0.5f;
            std::size_t at = (static_cast<std::size_t>(j) * static_cast<std::size_t>(baked.width) +
                              static_cast<std::size_t>(i)) *
                             4;
            for (int k = 0; k < 3; ++k)
                baked.rgba[at + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(shown[k], 0.0f, 1.0f) * 255));
            baked.rgba[at + 3] = 255;
        }
    return baked;
}

}  // namespace engine::gl
