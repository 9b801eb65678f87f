#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace engine {
namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform float uEmission;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    // Two-sided: generated shapes are drawn without culling.
    float diffuse = abs(dot(n, -uLightDirection));
    float light = mix(0.45 + 0.6 * diffuse, 1.0, uEmission);
    outColor = vec4(uColor.rgb * light, uColor.a);
}
)";

const char* kSkyVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out float vHeight;
void main() {
    vHeight = aPosition.y * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.999, 1.0);
}
)";

const char* kSkyFragmentShader = R"(#version 300 es
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uHorizon;
out vec4 outColor;
void main() { outColor = mix(uHorizon, uTop, clamp(vHeight, 0.0, 1.0)); }
)";

GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("shader compile failed: ") + log);
    }
    return shader;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint program = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("shader link failed: ") + log);
    }
    return program;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;

    void Upload(const Mesh& mesh) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
        }
        std::vector<float> interleaved;
        interleaved.reserve(mesh.positions.size() * 6);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            Vector3 p = mesh.positions[i], n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        indexCount = static_cast<GLsizei>(mesh.indices.size());
    }

    void Release() {
        if (!vao) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        vao = 0;
    }
};

Mesh BuildShape(const MeshRenderer& r) {
    switch (r.shape) {
        case MeshShape::Box:
            return MeshBuilder::Box(Vector3(1));
        case MeshShape::Sphere:
            return MeshBuilder::Sphere(Vector3(1));
        case MeshShape::Capsule:
            return MeshBuilder::Capsule(r.size);
        case MeshShape::Cylinder:
            return MeshBuilder::Cylinder(Vector3(1));
        case MeshShape::Cone:
            return MeshBuilder::Cone(Vector3(1));
        case MeshShape::Plane:
            return MeshBuilder::Plane(Vector3(1));
        case MeshShape::Terrain:
            return MeshBuilder::Terrain(r.heights, r.gridWidth, r.gridDepth, r.size);
    }
    return MeshBuilder::Box(Vector3(1));
}

// Shapes other than capsules and terrain are built once at unit size and scaled by the model matrix.
bool ScalesWithModel(MeshShape s) {
    return s != MeshShape::Capsule && s != MeshShape::Terrain;
}

}  // namespace

struct Renderer::Impl {
    GLuint program = 0, skyProgram = 0;
    GLint uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uColor = -1, uLight = -1, uEmission = -1;
    GLint uSkyTop = -1, uSkyHorizon = -1;
    GLuint skyVao = 0, skyVbo = 0;
    std::map<MeshShape, GpuMesh> unitMeshes;
    // Capsules (by proportions) and terrains (by renderer) have their own meshes.
    std::map<std::tuple<int, float, float, float>, GpuMesh> capsules;
    std::map<std::uint64_t, std::pair<std::size_t, GpuMesh>> terrains;
    GpuMesh lines;

    GpuMesh& MeshFor(const MeshRenderer& r) {
        if (ScalesWithModel(r.shape)) {
            auto [it, fresh] = unitMeshes.try_emplace(r.shape);
            if (fresh) it->second.Upload(BuildShape(r));
            return it->second;
        }
        if (r.shape == MeshShape::Capsule) {
            auto key = std::make_tuple(0, r.size.x, r.size.y, r.size.z);
            auto [it, fresh] = capsules.try_emplace(key);
            if (fresh) it->second.Upload(BuildShape(r));
            return it->second;
        }
        auto& [version, mesh] = terrains[r.GetInstanceID()];
        std::size_t stamp = r.heights.size() * 31 + static_cast<std::size_t>(r.gridWidth * 7 + r.gridDepth);
        if (!mesh.vao || version != stamp) {
            mesh.Upload(BuildShape(r));
            version = stamp;
        }
        return mesh;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.program = Link(kVertexShader, kFragmentShader);
    d.uModel = glGetUniformLocation(d.program, "uModel");
    d.uViewProjection = glGetUniformLocation(d.program, "uViewProjection");
    d.uNormalMatrix = glGetUniformLocation(d.program, "uNormalMatrix");
    d.uColor = glGetUniformLocation(d.program, "uColor");
    d.uLight = glGetUniformLocation(d.program, "uLightDirection");
    d.uEmission = glGetUniformLocation(d.program, "uEmission");
    d.skyProgram = Link(kSkyVertexShader, kSkyFragmentShader);
    d.uSkyTop = glGetUniformLocation(d.skyProgram, "uTop");
    d.uSkyHorizon = glGetUniformLocation(d.skyProgram, "uHorizon");
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &d.skyVao);
    glGenBuffers(1, &d.skyVbo);
    glBindVertexArray(d.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

Renderer::~Renderer() {
    Impl& d = *impl_;
    for (auto& [shape, mesh] : d.unitMeshes)
        mesh.Release();
    for (auto& [key, mesh] : d.capsules)
        mesh.Release();
    for (auto& [id, entry] : d.terrains)
        entry.second.Release();
    d.lines.Release();
    glDeleteVertexArrays(1, &d.skyVao);
    glDeleteBuffers(1, &d.skyVbo);
    glDeleteProgram(d.program);
    glDeleteProgram(d.skyProgram);
}

Matrix4x4 Renderer::ViewProjection(const CameraView& view, float aspect) {
    Matrix4x4 cameraToWorld = Math::TRS(view.position, view.rotation, Vector3(1));
    Matrix4x4 mirrorZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    Matrix4x4 projection =
        glm::perspective(glm::radians(view.fieldOfView), aspect, view.nearClip, view.farClip);
    return projection * mirrorZ * glm::inverse(cameraToWorld);
}

void Renderer::DrawScene(const CameraView& view, int width, int height) {
    Impl& d = *impl_;
    glViewport(0, 0, width, height);
    glClearColor(skyHorizon.r, skyHorizon.g, skyHorizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);

    glDisable(GL_DEPTH_TEST);
    glUseProgram(d.skyProgram);
    glUniform4f(d.uSkyTop, skyTop.r, skyTop.g, skyTop.b, 1);
    glUniform4f(d.uSkyHorizon, skyHorizon.r, skyHorizon.g, skyHorizon.b, 1);
    glBindVertexArray(d.skyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(d.program);
    Matrix4x4 vp =
        ViewProjection(view, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    glUniformMatrix4fv(d.uViewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    Vector3 light = Math::Normalized(lightDirection);
    glUniform3f(d.uLight, light.x, light.y, light.z);

    std::vector<const MeshRenderer*> opaque, transparent;
    std::vector<const LineRenderer*> lineRenderers;
    Runtime::Current().ForEachObject(false, [&](GameObject& o) {
        for (auto& c : o.components()) {
            if (auto* m = dynamic_cast<const MeshRenderer*>(c.get()); m && m->enabled() && m->material) {
                (m->material->transparent ? transparent : opaque).push_back(m);
            } else if (auto* l = dynamic_cast<const LineRenderer*>(c.get());
                       l && l->enabled() && l->positionCount() > 1) {
                lineRenderers.push_back(l);
            }
        }
    });

    auto drawMesh = [&](const MeshRenderer& r) {
        Matrix4x4 model = r.transform().localToWorldMatrix() * glm::translate(Matrix4x4(1.0f), r.offset);
        if (ScalesWithModel(r.shape)) model = glm::scale(model, r.size);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(d.uModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(d.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Material& mat = *r.material;
        glUniform4f(d.uColor, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform1f(d.uEmission, mat.emission);
        GpuMesh& mesh = d.MeshFor(r);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    };
    for (auto* r : opaque)
        drawMesh(*r);

    // Lines become camera-facing strips built on the CPU each frame.
    Matrix4x4 identity(1.0f);
    glUniformMatrix4fv(d.uModel, 1, GL_FALSE, glm::value_ptr(identity));
    glm::mat3 normalIdentity(1.0f);
    glUniformMatrix3fv(d.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalIdentity));
    for (const LineRenderer* l : lineRenderers) {
        Mesh strip;
        const auto& pts = l->positions();
        std::vector<Vector3> world;
        for (Vector3 p : pts)
            world.push_back(l->useWorldSpace ? p : l->transform().TransformPoint(p));
        for (std::size_t i = 0; i < world.size(); ++i) {
            Vector3 along = world[std::min(i + 1, world.size() - 1)] - world[i > 0 ? i - 1 : 0];
            Vector3 toCamera = view.position - world[i];
            Vector3 side = Math::Normalized(glm::cross(along, toCamera));
            float t = static_cast<float>(i) / static_cast<float>(world.size() - 1);
            float w = Math::Lerp(l->startWidth, l->endWidth, t) * 0.5f;
            strip.positions.push_back(world[i] - side * w);
            strip.positions.push_back(world[i] + side * w);
            strip.normals.push_back(Math::Normalized(toCamera));
            strip.normals.push_back(Math::Normalized(toCamera));
            if (i + 1 < world.size()) {
                auto b = static_cast<std::uint32_t>(i * 2);
                strip.indices.insert(strip.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
            }
        }
        d.lines.Upload(strip);
        const Material& mat = *l->material;
        glUniform4f(d.uColor, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform1f(d.uEmission, mat.emission);
        glBindVertexArray(d.lines.vao);
        glDrawElements(GL_TRIANGLES, d.lines.indexCount, GL_UNSIGNED_INT, nullptr);
    }

    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        std::sort(transparent.begin(), transparent.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
            return glm::length(a->transform().position() - view.position) >
                   glm::length(b->transform().position() - view.position);
        });
        for (auto* r : transparent)
            drawMesh(*r);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

Image Renderer::ReadPixels(int width, int height) const {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL reads bottom-up; images are top-down.
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(
            image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
            image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
            image.pixels.begin() +
                static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
    return image;
}

}  // namespace engine
