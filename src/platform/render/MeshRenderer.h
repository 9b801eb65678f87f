#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace engine {

/// The primitive shapes we generate meshes for; no model files.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Terrain, Disc };

/// Draws one generated mesh at its object's transform. `size` is the shape's extent in local units
/// (box: edge lengths; sphere: diameter on each axis; capsule, cylinder and cone: diameter, height,
/// diameter along x, y, z with the axis on local y; plane: x and z extent; disc: an ellipse facing
/// up, x and z diameters). A terrain mesh takes its
/// heights from `heights`, a row-major grid of `gridWidth` x `gridDepth` samples spread over size.x by
/// size.z, centred on the object. The renderer is drawn while it is enabled and its object is active.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape shape, Vector3 size, MaterialRef material)
        : shape(shape), size(size), material(std::move(material)) {}

    MeshShape shape = MeshShape::Box;
    Vector3 size{1, 1, 1};
    /// Local offset of the mesh's centre from the object's origin.
    Vector3 offset{0, 0, 0};
    MaterialRef material = Material::Create("default", {0.8f, 0.8f, 0.8f, 1});
    bool castShadows = true;
    /// Decoration that is not worth its cost when small: not drawn while half its largest extent on
    /// screen is below this many pixels (0 always drawn).
    float hideBelowPixels = 0;

    std::vector<float> heights;
    int gridWidth = 0;
    int gridDepth = 0;
};

}  // namespace engine
