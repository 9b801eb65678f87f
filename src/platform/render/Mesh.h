#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// A triangle mesh in local space: positions with normals, and triangles as index triples.
struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> indices;
    /// A cylinder's or cone's side comes first, then each cap's triangles (a cylinder's top before its
    /// bottom): where the caps start, or 0 for shapes without.
    std::size_t capsFrom = 0;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

/// Meshes for the primitive shapes of `MeshShape`, generated rather than loaded. Curved shapes use
/// `segments` around their axis (local y) and `rings` along it.
namespace MeshBuilder {

Mesh Box(Vector3 size);
Mesh Sphere(Vector3 size, int segments = 16, int rings = 10);
/// The sphere's upper half (y >= 0), open at its rim: `bands` bands of triangles from the rim (all
/// `segments`) to the pole, each ring with vertices in step with its circumference.
Mesh HalfSphere(Vector3 size, int segments = 16, int bands = 5);
Mesh Capsule(Vector3 size, int segments = 16, int rings = 8);
Mesh Cylinder(Vector3 size, int segments = 16);
Mesh Cone(Vector3 size, int segments = 16);
Mesh Plane(Vector3 size);
/// An ellipse facing up (+y) in the plane y = 0, size.x by size.z across.
Mesh Disc(Vector3 size, int segments = 16);
/// A height grid of `width` x `depth` samples (row-major, x fastest) over size.x by size.z, centred
/// on the origin. Missing samples read as 0.
Mesh Terrain(const std::vector<float>& heights, int width, int depth, Vector3 size);

}  // namespace MeshBuilder
}  // namespace engine
