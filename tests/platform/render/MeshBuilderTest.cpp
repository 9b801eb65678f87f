/*
 * Checks the geometry MeshBuilder generates, on the processor alone and without drawing it. The
 * shape tests look at size, normals and winding, and count directed edges to find holes, doubled
 * faces and flipped triangles. The terrain tests sample the merged mesh from above and compare it
 * with the height grid it came from, so merging may save triangles but not change the surface.
 * Most expected numbers follow from the sizes and grid counts passed in, and have to change along
 * with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "platform/render/Mesh.h"

using namespace engine;

namespace {

// Checks the size of the bounding box but not where it lies. A failed ASSERT leaves only this
// helper, so the calling test goes on with its next shape.
void ExpectWellFormed(const Mesh& m, Vector3 expectedExtent) {
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0u);
    for (auto i : m.indices)
        ASSERT_LT(i, m.positions.size());
    for (Vector3 n : m.normals)
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    Vector3 lo(1e9f), hi(-1e9f);
    for (Vector3 p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Vector3 extent = hi - lo;
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(extent[a], expectedExtent[a], 1e-3f) << "axis " << a;
}

// The height and normal the mesh's triangles interpolate at (x, z), seen from above.
bool SurfaceAt(const Mesh& m, float x, float z, float& height, Vector3& normal) {
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                c = m.positions[m.indices[t + 2]];
        // Twice the triangle's signed area as seen from above. Near zero it is upright or empty
        // and covers no point, and dividing by it would blow up.
        float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::abs(det) < 1e-9f) continue;
        // u, v and w are the shares of a, b and c at the point. With a, b and c at (0, 0), (1, 0)
        // and (0, 1) in x and z, the point (0.25, 0.25) gets 0.5, 0.25 and 0.25.
        float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
        float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
        // The small tolerance keeps samples that lie right on an edge or corner, as grid points
        // do, from falling between two triangles.
        if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
        float w = 1 - u - v;
        height = u * a.y + v * b.y + w * c.y;
        // Left at the length the blend gives it, so normals that disagree across a triangle show
        // up as a shortened result.
        normal =
            u * m.normals[m.indices[t]] + v * m.normals[m.indices[t + 1]] + w * m.normals[m.indices[t + 2]];
        return true;
    }
    return false;
}

}  // namespace

TEST(MeshBuilder, PrimitiveShapesSpanTheirSizeWithUnitNormals) {
    const Vector3 size(2, 3, 4);
    ExpectWellFormed(MeshBuilder::Box(size), size);
    ExpectWellFormed(MeshBuilder::Sphere(size), size);
    // Only the half above y = 0 is built, so the height is 1.5 for a size of 3.
    ExpectWellFormed(MeshBuilder::HalfSphere(size), Vector3(2, 1.5f, 4));
    ExpectWellFormed(MeshBuilder::Cylinder(size), size);
    ExpectWellFormed(MeshBuilder::Cone(size), size);
    ExpectWellFormed(MeshBuilder::Plane(size), Vector3(2, 0, 4));
    ExpectWellFormed(MeshBuilder::Disc(size), Vector3(2, 0, 4));
    ExpectWellFormed(MeshBuilder::Capsule(Vector3(1, 3, 1)), Vector3(1, 3, 1));
}

TEST(MeshBuilder, TerrainFollowsItsHeightGrid) {
    std::vector<float> heights = {0, 0, 0, 0, 2, 0, 0, 0, 0};
    // Heights run along x first, then z, so index 4 is the middle of the grid. The size's y of 0
    // has no effect; the height of 2 comes from the samples.
    Mesh m = MeshBuilder::Terrain(heights, 3, 3, Vector3(10, 0, 10));
    ExpectWellFormed(m, Vector3(10, 2, 10));
    EXPECT_FLOAT_EQ(m.positions[4].y, 2.0f);
    // Two by two cells of two triangles: with the peak in the middle nothing can be merged, so the
    // vertices also keep the order of the grid.
    EXPECT_EQ(m.triangleCount(), 8u);
    EXPECT_LT(m.normals[3].x, 0.0f) << "the slope left of the peak faces away from it (-x)";
}

// Lines of samples that add nothing are merged away, yet every sample keeps its height and its
// shading normal; a grid that twists cannot merge into flat triangles and is drawn whole.
TEST(MeshBuilder, TerrainMergesOnlyWhatDrawsTheSame) {
    constexpr int kWidth = 9, kDepth = 7;
    struct Case {
        const char* name;
        std::function<float(int, int)> height;
        // An upper limit; a mesh with fewer triangles passes as long as the surface stays the
        // same.
        std::size_t mostTriangles;
    };
    // The grid has 8 by 6 cells, 96 triangles when drawn whole. A flat one needs a single
    // rectangle, 2 triangles; one that varies only along x needs at most a strip per column, 8
    // times 2. The slope's 18 are 3 by 3 blocks, as its border rows and columns stay apart from
    // the inside.
    const Case cases[] = {
        {"flat", [](int, int) { return 1.5f; }, 2},
        {"one profile along z", [](int x, int) { return x < 3   ? 0.0f
                                                        : x < 6 ? float(x - 3)
                                                                : 3.0f; }, 16},
        // The border's normals lean half as far (their outer neighbour is themselves).
        {"a slope in both directions", [](int x, int z) { return 0.5f * float(x) - 0.25f * float(z); }, 18},
        {"a saddle", [](int x, int z) { return 0.1f * float(x * z); }, (kWidth - 1) * (kDepth - 1) * 2},
        {"a single bump", [](int x, int z) { return x == 4 && z == 3 ? 1.0f : 0.0f; }, 72},
    };
    // Gives samples 2 apart on both axes (16 / 8 and 12 / 6), centred on the origin. The positions
    // and the divisor 4 below rely on that spacing.
    const Vector3 size(16, 0, 12);
    for (const Case& c : cases) {
        std::vector<float> heights;
        for (int z = 0; z < kDepth; ++z)
            for (int x = 0; x < kWidth; ++x)
                heights.push_back(c.height(x, z));
        Mesh merged = MeshBuilder::Terrain(heights, kWidth, kDepth, size);
        EXPECT_LE(merged.triangleCount(), c.mostTriangles) << c.name;
        // Outside the grid the nearest border sample counts, which is what halves the lean there.
        auto h = [&](int x, int z) {
            return c.height(std::clamp(x, 0, kWidth - 1), std::clamp(z, 0, kDepth - 1));
        };
        for (int z = 0; z < kDepth; ++z)
            for (int x = 0; x < kWidth; ++x) {
                float height = 0;
                Vector3 normal;
                ASSERT_TRUE(SurfaceAt(merged, -8 + 2.0f * float(x), -6 + 2.0f * float(z), height, normal))
                    << c.name << " at " << x << "," << z;
                EXPECT_NEAR(height, c.height(x, z), 1e-4f) << c.name << " at " << x << "," << z;
                // The slope between the two neighbours, which lie 4 apart. For the slope 0.5 x,
                // the x part is -1 / 4 = -0.25 inside, but -0.5 / 4 = -0.125 at the border.
                Vector3 expected = glm::normalize(
                    Vector3((h(x - 1, z) - h(x + 1, z)) / 4, 1, (h(x, z - 1) - h(x, z + 1)) / 4));
                EXPECT_LT(glm::length(normal - expected), 1e-3f) << c.name << " at " << x << "," << z;
            }
    }
}

// Every triangle of a closed shape covers some area, and the triangles meet edge to edge, each edge
// once in each direction: none missing, none twice, all wound the same way round.
TEST(MeshBuilder, ClosedShapesAreWholeWithoutEmptyTriangles) {
    struct Case {
        const char* name;
        Mesh mesh;
    };
    const Vector3 size(2, 3, 4);
    const Case cases[] = {
        {"box", MeshBuilder::Box(size)},
        {"sphere", MeshBuilder::Sphere(size)},
        {"coarse sphere", MeshBuilder::Sphere(size, 6, 4)},
        {"capsule", MeshBuilder::Capsule(Vector3(1, 3, 1))},
        {"coarse capsule", MeshBuilder::Capsule(Vector3(1, 3, 1), 6, 2)},
        {"few-pixel sphere", MeshBuilder::Sphere(size, 4, 2)},
        {"few-pixel capsule", MeshBuilder::Capsule(Vector3(1, 3, 1), 4, 1)},
        {"cylinder", MeshBuilder::Cylinder(size)},
        {"cone", MeshBuilder::Cone(size)},
        {"coarse cone", MeshBuilder::Cone(size, 6)},
    };
    for (const Case& c : cases) {
        const Mesh& m = c.mesh;
        // Points that meet (a seam, a pole) are one point.
        auto key = [&](std::uint32_t i) {
            // Rounds to a ten-thousandth, so that copies of a point differing only by float error
            // get the same key.
            Vector3 p = m.positions[i] * 1e4f;
            return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        };
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    d = m.positions[m.indices[t + 2]];
            // The cross product's length is twice the triangle's area.
            EXPECT_GT(glm::length(glm::cross(b - a, d - a)), 1e-6f) << c.name << ": triangle " << t / 3;
            for (int k = 0; k < 3; ++k)
                ++edges[{key(m.indices[t + k]), key(m.indices[t + (k + 1) % 3])}];
        }
        int unmatched = 0;
        for (const auto& [edge, count] : edges) {
            auto reverse = edges.find({edge.second, edge.first});
            // Two neighbours wound alike run along their shared edge in opposite directions. A
            // hole leaves an edge without its reverse, while a flipped or doubled triangle makes a
            // count of 2.
            if (count != 1 || reverse == edges.end() || reverse->second != 1) ++unmatched;
        }
        EXPECT_EQ(unmatched, 0) << c.name;
        // Each vertex is shaded once per copy drawn: none is made twice.
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> made;
        // Position and normal together make a vertex: a box corner rightly exists three times,
        // once for each face's normal, but a copy with the same normal is a waste.
        for (std::uint32_t i = 0; i < m.positions.size(); ++i) {
            Vector3 n = m.normals[i] * 1e4f;
            ++made[{key(i), std::make_tuple(std::lround(n.x), std::lround(n.y), std::lround(n.z))}];
        }
        EXPECT_EQ(made.size(), m.positions.size()) << c.name << ": a vertex made twice";
    }
}

// The half sphere facing the eye is whole but for its rim: every inner edge is met once each way, the
// rim's edges (on y = 0) once, and every face turns outwards.
TEST(MeshBuilder, AHalfSphereIsOpenOnlyAtItsRim) {
    for (int bands : {1, 2, 5}) {
        SCOPED_TRACE(bands);
        const Mesh m = MeshBuilder::HalfSphere(Vector3(2, 3, 4), 8, bands);
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    c = m.positions[m.indices[t + 2]];
            // a + b + c points from the origin towards the triangle's middle, so a positive
            // product means the face looks away from the centre of the full sphere.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << t / 3;
            // Keyed by vertex index here, not by position, so the triangles must really share
            // their vertices; a seam of doubled points would count as unmatched.
            for (int k = 0; k < 3; ++k)
                ++edges[{m.indices[t + k], m.indices[t + (k + 1) % 3]}];
        }
        int rim = 0, unmatched = 0;
        for (const auto& [edge, count] : edges) {
            // Compared with exactly zero, so the rim's vertices may not be off by even a rounding
            // error.
            const bool onRim = m.positions[edge.first].y == 0 && m.positions[edge.second].y == 0;
            const bool reversed = edges.count({edge.second, edge.first}) > 0;
            if (onRim && count == 1 && !reversed)
                ++rim;
            else if (count != 1 || !reversed)
                ++unmatched;
        }
        // One edge for each of the 8 segments around, whatever the number of bands.
        EXPECT_EQ(rim, 8);
        EXPECT_EQ(unmatched, 0);
    }
}
