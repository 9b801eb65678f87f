/*
 * Prepares what instanced drawing of the scene reads. GpuMesh::Upload stores a mesh and enables
 * the instance attributes; MakeInstance packs each copy's matrix and material, and PointInstances
 * aims those attributes at a run of copies before a draw. The remaining functions work out
 * geometry on the CPU: the half of a sphere that faces the eye, mirrored copies, camera-facing
 * line strips and the area a terrain covers.
 */
#include "platform/render/gl/SceneMeshes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine::gl {

// glm indexes by column first, so this transposes: the translation in model[3] ends up in entries
// 3, 7 and 11, the last of each row.
void PlaceInstance(Instance& i, const Matrix4x4& model) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            i.modelRows[row * 4 + column] = model[column][row];
}

Instance MakeInstance(const Matrix4x4& model, const Material& material, float time) {
    Instance i;
    PlaceInstance(i, model);
    const Color& c = material.color;
    i.color[0] = c.r;
    i.color[1] = c.g;
    i.color[2] = c.b;
    i.color[3] = c.a;
    i.emission = material.emission;
    i.variation = material.variation;
    i.sway = material.sway;
    i.swayOffset[0] = i.swayOffset[1] = 0;
    if (i.sway > 0) {
        // Neighbours sway out of step.
        const float phase = time * 1.7f + model[3].x * 0.9f + model[3].z * 0.6f, bend = i.sway * 0.08f;
        // The sines' unequal rates keep the motion from looking like a plain swing. With sway 1,
        // bend is 0.08, so x stays within 0.112 and z within 0.04.
        i.swayOffset[0] = bend * (std::sin(phase) + 0.4f * std::sin(phase * 2.3f));
        i.swayOffset[1] = bend * 0.5f * std::sin(phase * 1.3f + 1.0f);
    }
    return i;
}

std::optional<Matrix4x4> FacingHalf(const Matrix4x4& model, Vector3 eye) {
    // Works in the sphere's own space, where it is round whatever the model's stretch. The
    // distance test below is written as a negation so that a NaN, as a matrix without an inverse
    // can give, also returns nothing.
    const Vector3 local(glm::inverse(model) * Vector4(eye, 1));
    const float distance = glm::length(local);
    // The unit sphere's radius is 0.5. Seen from nearer, the outline's rim comes near the eye and
    // clipping by the near plane could show the missing half.
    if (!(distance > 0.6f)) return std::nullopt;
    const Vector3 pole = local / distance;
    // The turn that takes +y to the pole about their common perpendicular (Rodrigues' formula).
    glm::mat3 turn(1.0f);
    // Near -y the divisor 1 + pole.y approaches zero, so a half turn about the x axis stands in
    // for the formula.
    if (pole.y < -0.9999f) {
        turn = glm::mat3(1, 0, 0, 0, -1, 0, 0, 0, -1);
    } else {
        const Vector3 axis(pole.z, 0, -pole.x);  // (0, 1, 0) x pole
        // The matrix, given column by column, that takes a vector v to axis x v. The axis is left
        // unnormalised, its length being the sine of the angle, which is why the factor below is 1
        // / (1 + cosine). For pole (1, 0, 0), +y becomes (0, 1, 0) + (1, 0, 0) + (0, -1, 0), the
        // pole itself.
        const glm::mat3 cross(0, axis.z, -axis.y, -axis.z, 0, axis.x, axis.y, -axis.x, 0);
        turn += cross + cross * cross * (1 / (1 + pole.y));
    }
    return model * Matrix4x4(turn);
}

// Flipping one axis makes the determinant negative; flipping two is a rotation and leaves it
// positive. A flattened model with determinant 0 counts as not mirrored.
bool Mirrored(const Instance& i) {
    // The determinant of the rows' upper 3 x 3 (the same as of its columns).
    const float* m = i.modelRows;
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[1] * (m[4] * m[10] - m[8] * m[6]) +
               m[2] * (m[4] * m[9] - m[8] * m[5]) <
           0;
}

// GL ES 3.0 draws have no base instance, so the start is put into the pointers. An Instance takes
// 84 bytes: for `first` = 2 the rows begin at byte 168 and the colour at 216.
void PointInstances(std::size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    auto at = [&](std::size_t offset) {
        return reinterpret_cast<const void*>(first * sizeof(Instance) + offset);
    };
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, modelRows) + k * 16));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    // Emission, variation and the sway offset.
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
}

std::size_t AppendLineStrip(Mesh& strip, const std::vector<Vector3>& points, float startWidth, float endWidth,
                            Vector3 eye) {
    // The mesh may already hold other strips, so indices are counted from the vertices present
    // before this one.
    const auto base = static_cast<std::uint32_t>(strip.positions.size());
    const std::size_t firstIndex = strip.indices.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Inner points take their direction from both neighbours, which smooths the bends; the two
        // ends use their single segment.
        Vector3 along = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        Vector3 toCamera = eye - points[i];
        Vector3 side = Math::Normalized(glm::cross(along, toCamera));
        float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
        float w = Math::Lerp(startWidth, endWidth, t) * 0.5f;
        strip.positions.push_back(points[i] - side * w);
        strip.positions.push_back(points[i] + side * w);
        strip.normals.push_back(Math::Normalized(toCamera));
        strip.normals.push_back(Math::Normalized(toCamera));
        // Each point but the last starts a quad to the next. Three points give 6 vertices and 12
        // indices.
        if (i + 1 < points.size()) {
            auto b = base + static_cast<std::uint32_t>(i * 2);
            strip.indices.insert(strip.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
        }
    }
    return firstIndex;
}

std::optional<GroundCover> CoverOf(Vector3 size, const Matrix4x4& model, const GpuMesh& terrain) {
    // Rejects turned or sheared models and any scale that isn't positive, so the low edges
    // computed below stay below the high ones.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (row != column ? std::abs(model[column][row]) > 1e-6f : model[column][row] <= 0) return {};
    const Vector3 at(model[3]);
    // With size.x 100, scale 2 and the origin at x = 10, halfX is 100 and the cover runs from -90
    // to 110.
    const float halfX = 0.5f * size.x * model[0][0], halfZ = 0.5f * size.z * model[2][2];
    return GroundCover{at.x - halfX,
                       at.x + halfX,
                       at.z - halfZ,
                       at.z + halfZ,
                       at.y + terrain.lowest * model[1][1],
                       at.y + terrain.highest * model[1][1]};
}

void GpuMesh::Upload(const Mesh& mesh) {
    // The GL names are made once; uploading again refills the same buffers.
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // Vertices without a normal get one pointing up, so a mesh with a short normal list still
        // fills the six-float layout.
        Vector3 p = mesh.positions[i], n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_DYNAMIC_DRAW);
    // The vertex array records this binding, so it must be bound here and is unbound only at the
    // end.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // The instance attributes, pointed at each draw's first copy by PointInstances: enabled once
    // here, as the vertex array keeps it, rather than by ten more calls a draw.
    for (GLuint loc = 2; loc <= 6; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    indexCount = static_cast<GLsizei>(mesh.indices.size());
}

void GpuMesh::Release() {
    if (!vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    if (ground) glDeleteTextures(1, &ground);
    // A zero `vao` marks the mesh as empty: a second Release does nothing, and a later Upload
    // makes new names for all three objects.
    vao = ground = 0;
}

}  // namespace engine::gl
