#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/SceneMeshes.h"

namespace engine::gl {

/// Curved shapes come in six levels of detail, picked by their radius around their axis on screen:
/// each keeps the outline within about a pixel of the true curve (a chord of n segments strays
/// r (1 - cos(pi / n)) from it).
enum Detail { kFull = 0, kLarge = 1, kMedium = 2, kSmall = 3, kLow = 4, kTiny = 5, kDetails = 6 };
/// The level of detail for a shape `pixels` in radius on the screen.
int DetailFor(float pixels);

/// Shapes other than capsules and terrain are built once at unit size and scaled by the model matrix.
inline bool ScalesWithModel(MeshShape s) {
    return s != MeshShape::Capsule && s != MeshShape::Terrain;
}

/// The renderers' meshes, uploaded when first drawn and kept: by shape and detail, capsules by their
/// proportions, terrains by renderer (rebuilt when their heights change). Needs the GL context from
/// construction to destruction.
class ShapeMeshes {
public:
    ShapeMeshes() = default;
    ~ShapeMeshes();
    ShapeMeshes(const ShapeMeshes&) = delete;
    ShapeMeshes& operator=(const ShapeMeshes&) = delete;

    /// Once a frame, before its meshes are asked for: a terrain not drawn for a while is let go.
    void NextFrame();
    /// `r`'s mesh at `detail` (shapes that are not curved have one).
    GpuMesh& For(const MeshRenderer& r, int detail);
    /// The unit sphere's half towards +y, to be turned to face the eye (see FacingHalf).
    GpuMesh& HalfSphere(int detail);
    /// A cone's or cylinder's mesh without the caps the eye cannot see: a cap faces away from an eye
    /// on the inner side of its plane, and the rasteriser's setup would cull it only after its
    /// calling thread had paid for it. `eyeUp` is the eye's height in the shape's unit space (its
    /// caps at -0.5 and 0.5). Other shapes get their whole mesh.
    GpuMesh& WithoutHiddenCaps(const MeshRenderer& r, int detail, float eyeUp);
    /// What terrain `r`'s heights, grid and size were when its mesh was last built (by For).
    std::size_t StampOf(const MeshRenderer& r) const;

private:
    static constexpr int kShapes = static_cast<int>(MeshShape::Disc) + 1;
    // By shape and detail: looked up for every renderer in every frame.
    GpuMesh unitMeshes_[kShapes][kDetails];
    GpuMesh halfSpheres_[kDetails];
    // Views of the unit meshes above (their buffers, fewer indices): a cone's side, a cylinder's side
    // and its side with its top. Released with the meshes they view.
    GpuMesh withoutCaps_[kShapes][kDetails][2];
    std::map<std::tuple<int, float, float, float>, GpuMesh> capsules_;
    struct Terrain {
        std::size_t stamp = 0;
        std::uint64_t drawn = 0;  // the frame it was last drawn in
        GpuMesh mesh;
    };
    std::map<std::uint64_t, Terrain> terrains_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::gl
