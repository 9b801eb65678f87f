#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Mesh.h"

using namespace engine;

namespace {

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

}  // namespace

TEST(MeshBuilder, PrimitiveShapesSpanTheirSizeWithUnitNormals) {
    const Vector3 size(2, 3, 4);
    ExpectWellFormed(MeshBuilder::Box(size), size);
    ExpectWellFormed(MeshBuilder::Sphere(size), size);
    ExpectWellFormed(MeshBuilder::Cylinder(size), size);
    ExpectWellFormed(MeshBuilder::Cone(size), size);
    ExpectWellFormed(MeshBuilder::Plane(size), Vector3(2, 0, 4));
    ExpectWellFormed(MeshBuilder::Capsule(Vector3(1, 3, 1)), Vector3(1, 3, 1));
}

TEST(MeshBuilder, TerrainFollowsItsHeightGrid) {
    std::vector<float> heights = {0, 0, 0, 0, 2, 0, 0, 0, 0};
    Mesh m = MeshBuilder::Terrain(heights, 3, 3, Vector3(10, 0, 10));
    ExpectWellFormed(m, Vector3(10, 2, 10));
    EXPECT_FLOAT_EQ(m.positions[4].y, 2.0f);
    EXPECT_EQ(m.triangleCount(), 8u);
    EXPECT_LT(m.normals[3].x, 0.0f) << "the slope left of the peak faces away from it (-x)";
}
