#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/gl/SkyDrawer.h"

// The scene's meshes as the GL backend holds them, and the per-copy data its program draws them by.
namespace engine::gl {

/// One drawn copy of a mesh: its model matrix and material, as the instanced attributes read them.
/// Each attribute costs the rasteriser a fetch for every vertex: the model matrix comes as its three
/// rows (its last is always 0, 0, 0, 1), the vertex shader turns normals by it, and the scalars share
/// one.
struct Instance {
    float modelRows[12];
    float color[4];
    float emission;
    float variation;
    // Where swaying has moved the top of the shape (x, z) at the frame's time: the same for every
    // vertex of a copy, so worked out once here rather than by each vertex (its sines are most of a
    // vertex's cost).
    float swayOffset[2];
    float sway;
};
static_assert(offsetof(Instance, swayOffset) == offsetof(Instance, emission) + 2 * sizeof(float),
              "emission, variation and the sway offset are fetched as one attribute");

/// `time`: the scene's clock, wrapped as the shaders see it.
Instance MakeInstance(const Matrix4x4& model, const Material& material, float time);
/// Gives the instance `model` in place of the one it was made with.
void PlaceInstance(Instance& i, const Matrix4x4& model);

/// The model that draws the half sphere facing `eye` for the unit sphere `model` draws (any affine
/// model: a stretched sphere's outline is still the rim of the half facing the eye in its own
/// space); nothing when the eye is so near that more may show.
std::optional<Matrix4x4> FacingHalf(const Matrix4x4& model, Vector3 eye);

/// A mirroring model matrix turns the winding of the mesh's faces.
bool Mirrored(const Instance& i);

/// Points the bound vertex array's instance attributes (a GpuMesh's, which enables them) at instance
/// `first` of the bound buffer.
void PointInstances(std::size_t first);

/// Appends to `strip` a strip through `points` (two or more), turned to face `eye`, its width going
/// from `startWidth` to `endWidth`; returns where its indices start.
std::size_t AppendLineStrip(Mesh& strip, const std::vector<Vector3>& points, float startWidth, float endWidth,
                            Vector3 eye);

/// A mesh uploaded for drawing, with what drawing it needs to know.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // Its outside faces wind clockwise and hide its inside.
    bool closed = false;
    // A terrain's baked ground (0 if none), what it was baked from, and the area it covers in the
    // mesh's x and z: low corner, then one over the size.
    GLuint ground = 0;
    std::size_t groundKey = 0;
    glm::vec4 groundArea{0};
    // A terrain's lowest and highest height, in the mesh's units; set when it is built.
    float lowest = 0, highest = 0;

    void Upload(const Mesh& mesh);
    void Release();
};

/// The world's part a terrain of `size` (x, z) covers, placed by `model`; none for one turned away from
/// the world's axes.
std::optional<GroundCover> CoverOf(Vector3 size, const Matrix4x4& model, const GpuMesh& terrain);

/// The six planes of the view volume, facing in: a shape wholly outside one is not drawn, sparing
/// its vertices and the rasteriser's setup of its triangles.
struct Frustum {
    glm::vec4 planes[6];

    explicit Frustum(const Matrix4x4& vp) {
        glm::mat4 t = glm::transpose(vp);
        for (int k = 0; k < 3; ++k) {
            planes[2 * k] = t[3] + t[k];
            planes[2 * k + 1] = t[3] - t[k];
        }
        for (glm::vec4& p : planes)
            p /= glm::length(Vector3(p));
    }

    bool MayHoldSphere(Vector3 centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace engine::gl
