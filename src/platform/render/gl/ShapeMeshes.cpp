#include "platform/render/gl/ShapeMeshes.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace engine::gl {
namespace {

constexpr float kLargeDetailPixels = 40, kMediumDetailPixels = 24, kSmallDetailPixels = 14,
                kLowDetailPixels = 8, kTinyDetailPixels = 3.4f;

// Below full detail a sphere's rings step about the angle its segments do: finer rings would round
// its outline no closer than the segments let it. A few pixels across, fewer rings only: fewer
// segments would thin a limb seen along a face.
constexpr int kSegments[] = {16, 13, 10, 8, 6, 6}, kSphereRings[] = {10, 6, 5, 4, 3, 2},
              kCapRings[] = {8, 4, 4, 3, 2, 1};
// A sphere is drawn as its half facing the eye, whose rim is the outline: the back half would cost
// the rasteriser's setup, on one thread, as much again to find nothing to draw. Its bands step from
// the eye about the angle the whole sphere's rings step round it.
constexpr int kHalfSphereBands[] = {5, 3, 2, 2, 1, 1};

Mesh BuildShape(const MeshRenderer& r, int detail) {
    const int segments = kSegments[detail];
    switch (r.shape) {
        case MeshShape::Box:
            return MeshBuilder::Box(Vector3(1));
        case MeshShape::Sphere:
            return MeshBuilder::Sphere(Vector3(1), segments, kSphereRings[detail]);
        case MeshShape::Capsule:
            return MeshBuilder::Capsule(r.size, segments, kCapRings[detail]);
        case MeshShape::Cylinder:
            return MeshBuilder::Cylinder(Vector3(1), segments);
        case MeshShape::Cone:
            return MeshBuilder::Cone(Vector3(1), segments);
        case MeshShape::Plane:
            return MeshBuilder::Plane(Vector3(1));
        case MeshShape::Disc:
            return MeshBuilder::Disc(Vector3(1), segments);
        case MeshShape::Terrain:
            return MeshBuilder::Terrain(r.heights, r.gridWidth, r.gridDepth, r.size);
    }
    return MeshBuilder::Box(Vector3(1));
}

bool Curved(MeshShape s) {
    return s == MeshShape::Sphere || s == MeshShape::Capsule || s == MeshShape::Cylinder ||
           s == MeshShape::Cone || s == MeshShape::Disc;
}

// Runs over every height of a terrain each frame: their bits are folded in one multiply each
// (std::hash<float> hashes each float's bytes by a call).
std::size_t TerrainStamp(const MeshRenderer& r) {
    std::uint64_t h = std::hash<float>{}(r.size.x) ^ (std::hash<float>{}(r.size.z) << 1);
    h ^= static_cast<std::uint64_t>(r.gridWidth) * 1000003u + static_cast<std::uint64_t>(r.gridDepth);
    for (float v : r.heights)
        h = (h ^ std::bit_cast<std::uint32_t>(v)) * 0x100000001b3u;
    return static_cast<std::size_t>(h);
}

}  // namespace

int DetailFor(float pixels) {
    return pixels < kTinyDetailPixels     ? kTiny
           : pixels < kLowDetailPixels    ? kLow
           : pixels < kSmallDetailPixels  ? kSmall
           : pixels < kMediumDetailPixels ? kMedium
           : pixels < kLargeDetailPixels  ? kLarge
                                          : kFull;
}

GpuMesh& ShapeMeshes::WithoutHiddenCaps(const MeshRenderer& r, int detail, float eyeUp) {
    GpuMesh& whole = For(r, detail);
    if (eyeUp < -0.5f || (r.shape != MeshShape::Cone && r.shape != MeshShape::Cylinder)) return whole;
    GpuMesh* views = withoutCaps_[static_cast<int>(r.shape)][detail];
    if (!views[0].vao) return whole;
    return r.shape == MeshShape::Cylinder && eyeUp > 0.5f ? views[1] : views[0];
}

GpuMesh& ShapeMeshes::HalfSphere(int detail) {
    GpuMesh& mesh = halfSpheres_[detail];
    if (!mesh.vao) {
        mesh.Upload(MeshBuilder::HalfSphere(Vector3(1), kSegments[detail], kHalfSphereBands[detail]));
        // Open, but only its faces towards the eye can show: culling the others loses nothing.
        mesh.closed = true;
    }
    return mesh;
}

GpuMesh& ShapeMeshes::For(const MeshRenderer& r, int detail) {
    if (!Curved(r.shape)) detail = kFull;
    if (ScalesWithModel(r.shape)) {
        GpuMesh& mesh = unitMeshes_[static_cast<int>(r.shape)][detail];
        if (!mesh.vao) {
            const Mesh built = BuildShape(r, detail);
            mesh.Upload(built);
            mesh.closed = r.shape != MeshShape::Plane && r.shape != MeshShape::Disc;
            if (built.capsFrom > 0) {
                // The same buffers, drawn up to the side's end or the top cap's (a cylinder's two
                // caps are alike).
                GpuMesh* views = withoutCaps_[static_cast<int>(r.shape)][detail];
                views[0] = views[1] = mesh;
                views[0].indexCount = static_cast<GLsizei>(built.capsFrom);
                views[1].indexCount =
                    static_cast<GLsizei>(built.capsFrom + (built.indices.size() - built.capsFrom) / 2);
            }
        }
        return mesh;
    }
    if (r.shape == MeshShape::Capsule) {
        auto key = std::make_tuple(detail, r.size.x, r.size.y, r.size.z);
        auto [it, fresh] = capsules_.try_emplace(key);
        if (fresh) it->second.Upload(BuildShape(r, detail));
        it->second.closed = true;
        return it->second;
    }
    // Rebuilt whenever the heights, grid or size change.
    Terrain& terrain = terrains_[r.GetInstanceID()];
    std::size_t stamp = TerrainStamp(r);
    if (!terrain.mesh.vao || terrain.stamp != stamp) {
        terrain.mesh.Upload(BuildShape(r, kFull));
        terrain.stamp = stamp;
        auto [low, high] = std::minmax_element(r.heights.begin(), r.heights.end());
        terrain.mesh.lowest = r.heights.empty() ? 0 : *low;
        terrain.mesh.highest = r.heights.empty() ? 0 : *high;
    }
    terrain.drawn = frame_;
    return terrain.mesh;
}

void ShapeMeshes::NextFrame() {
    ++frame_;
    // A terrain not drawn for a while (its level is gone) gives back its buffers and baked ground.
    constexpr std::uint64_t kStaleFrames = 300;
    for (auto it = terrains_.begin(); it != terrains_.end();) {
        if (frame_ - it->second.drawn > kStaleFrames) {
            it->second.mesh.Release();
            it = terrains_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t ShapeMeshes::StampOf(const MeshRenderer& r) const {
    auto found = terrains_.find(r.GetInstanceID());
    return found == terrains_.end() ? 0 : found->second.stamp;
}

ShapeMeshes::~ShapeMeshes() {
    for (auto& shape : unitMeshes_)
        for (GpuMesh& mesh : shape)
            mesh.Release();
    for (GpuMesh& mesh : halfSpheres_)
        mesh.Release();
    for (auto& [key, mesh] : capsules_)
        mesh.Release();
    for (auto& [id, terrain] : terrains_)
        terrain.mesh.Release();
}

}  // namespace engine::gl
