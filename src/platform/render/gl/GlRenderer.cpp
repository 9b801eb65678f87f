#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyLook.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GroundBake.h"
#include "platform/render/gl/ParticleDrawer.h"
#include "platform/render/gl/SceneMeshes.h"
#include "platform/render/gl/SceneShaders.h"
#include "platform/render/gl/ShapeMeshes.h"
#include "platform/render/gl/SkyDrawer.h"

namespace engine {
namespace {

using gl::Frustum;
using gl::GpuMesh;
using gl::Instance;
using gl::MakeInstance;
using gl::Mirrored;
using gl::PointInstances;

enum Build { kSwayBuild = 1, kGroundBuild = 2, kGlowBuild = 4, kBakedGroundBuild = 8, kBuilds = 9 };

enum Uniform {
    kViewProjection,
    kLightDirection,
    kLightColor,
    kAmbient,
    kHaze,
    kHazeDistance,
    kEye,
    kGroundArea,
    kPixelRay,
    kUniforms
};
constexpr const char* kUniformNames[kUniforms] = {
    "uViewProjection", "uLightDirection", "uLightColor", "uAmbient", "uHaze", "uHazeDistance", "uEye",
    "uGroundArea",     "uPixelRay"};

// Which build of the scene's program draws an instance of a mesh.
int ProgramFor(const GpuMesh& mesh, const Instance& i) {
    if (mesh.ground && i.variation >= 1) return kBakedGroundBuild;
    return (i.sway > 0 ? kSwayBuild : 0) | (i.variation > 0 ? kGroundBuild : 0) |
           (i.emission != 0 ? kGlowBuild : 0);
}

template <typename... Floats>
std::size_t HashOf(std::size_t h, Floats... values) {
    ((h = h * 1000003u ^ std::hash<float>{}(values)), ...);
    return h;
}

// A copy to draw, with what its draw is grouped and ordered by: worked out once, not in every
// comparison of the sorts.
struct Drawn {
    GpuMesh* mesh;
    int build;
    bool mirrored;
    MeshShape shape;
    float depth;             // along the view
    std::uint32_t instance;  // in the frame's staged instances
};

}  // namespace

struct Renderer::Impl {
    // The scene's program in its builds, by ProgramFor, and where each build keeps its uniforms:
    // looking them up by name every frame costs the calling thread a hash of each name.
    GLuint programs[kBuilds] = {};
    GLint uniforms[kBuilds][kUniforms] = {};
    GLuint skyProgram = 0;
    GLuint instanceVbo = 0;
    std::vector<Instance> instances, staged;
    // The frame's lists, kept so that their room is reused.
    std::vector<const MeshRenderer*> opaque, transparent, decals;
    std::vector<const LineRenderer*> lineRenderers;
    std::vector<const ParticleEffect*> effects;
    std::vector<Drawn> solid, patches, shown;
    std::vector<std::pair<float, const MeshRenderer*>> byDistance;
    std::vector<Vector3> lineWorld;
    Mesh strip;
    std::vector<std::pair<std::size_t, std::size_t>> lineRanges;  // each line's first index and count
    // Which builds have had this frame's uniforms.
    bool primed[kBuilds] = {};
    GLint uSkyTop = -1, uSkyHorizon = -1;
    GLuint skyVao = 0, skyVbo = 0;
    gl::ShapeMeshes meshes;
    GpuMesh lines;
    std::unique_ptr<ParticleDrawer> particles;
    std::unique_ptr<SkyDrawer> sky;

    // A build of the scene's program, linked when first drawn with: a scene uses only a few of
    // them, and each link costs the launch a few milliseconds.
    GLuint Program(int build) {
        if (programs[build]) return programs[build];
        std::string defines = "#version 300 es\n";
        if (build == kBakedGroundBuild) defines += "#define BAKED 1\n";
        if (build & kSwayBuild) defines += "#define SWAY 1\n";
        if (build & kGroundBuild) defines += "#define GROUND 1\n";
        if (build & kGlowBuild) defines += "#define GLOW 1\n";
        const GLuint program =
            gl::LinkProgram((defines + gl::kVertexShader).c_str(), (defines + gl::kFragmentShader).c_str());
        for (int u = 0; u < kUniforms; ++u)
            uniforms[build][u] = glGetUniformLocation(program, kUniformNames[u]);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uNoise"), 0);
        glUniform1i(glGetUniformLocation(program, "uGround"), 1);
        return programs[build] = program;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    glGenBuffers(1, &d.instanceVbo);
    d.skyProgram = gl::LinkProgram(gl::kSkyVertexShader, gl::kSkyFragmentShader);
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
    d.particles = std::make_unique<ParticleDrawer>();
    d.sky = std::make_unique<SkyDrawer>();
}

Renderer::~Renderer() {
    Impl& d = *impl_;
    d.lines.Release();
    d.particles.reset();
    d.sky.reset();
    glDeleteBuffers(1, &d.instanceVbo);
    glDeleteVertexArrays(1, &d.skyVao);
    glDeleteBuffers(1, &d.skyVbo);
    for (GLuint program : d.programs)
        glDeleteProgram(program);
    glDeleteProgram(d.skyProgram);
}

Matrix4x4 Renderer::ViewProjection(const CameraView& view, float aspect) {
    return view.ViewProjection(aspect);
}

void Renderer::DrawScene(const CameraView& view, int width, int height) {
    Impl& d = *impl_;
    d.meshes.NextFrame();
    glViewport(0, 0, width, height);
    glClearColor(skyHorizon.r, skyHorizon.g, skyHorizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);

    auto& opaque = d.opaque;
    auto& transparent = d.transparent;
    auto& decals = d.decals;
    auto& lineRenderers = d.lineRenderers;
    auto& effects = d.effects;
    opaque.clear();
    transparent.clear();
    decals.clear();
    lineRenderers.clear();
    effects.clear();
    const SkyLook* look = nullptr;
    // From the per-type lists, in the order of a walk over the objects: transparent draws keep it.
    for (MeshRenderer* m : FindObjectsOfType<MeshRenderer>())
        if (m->enabled() && m->material)
            (m->material->transparent ? (m->material->decal ? decals : transparent) : opaque).push_back(m);
    for (LineRenderer* l : FindObjectsOfType<LineRenderer>())
        if (l->enabled() && l->material && l->positionCount() > 1) lineRenderers.push_back(l);
    for (ParticleEffect* e : FindObjectsOfType<ParticleEffect>())
        if (e->enabled() && !e->particles().empty()) effects.push_back(e);
    for (SkyLook* sl : FindObjectsOfType<SkyLook>())
        if (sl->enabled() && !look) look = sl;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    Matrix4x4 vp =
        ViewProjection(view, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    Vector3 light = Math::Normalized(look ? look->lightDirection : lightDirection);
    // Without a look of its own the scene keeps the plain light: a fixed share lit from every side.
    Color lightColour = look ? look->lightColor : Color{0.6f, 0.6f, 0.6f, 1};
    Color ambient = look ? look->ambient : Color{0.45f, 0.45f, 0.45f, 1};
    const float time = Time::time(), wrappedTime = std::fmod(time, 3600.0f);
    Color haze = look ? look->haze : skyHorizon;
    // The view ray's slope at the right and top edges of the picture.
    const float rayY = std::tan(0.5f * view.fieldOfView * Math::kDeg2Rad),
                rayX = rayY * (height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    // A build gets the frame's uniforms when it is first used: a frame uses only a few of them.
    std::fill(std::begin(d.primed), std::end(d.primed), false);
    GLuint current = 0;
    auto use = [&](int build) {
        GLuint wanted = d.Program(build);
        if (wanted != current) glUseProgram(current = wanted);
        if (d.primed[build]) return;
        d.primed[build] = true;
        const GLint* at = d.uniforms[build];
        glUniformMatrix4fv(at[kViewProjection], 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3f(at[kLightDirection], light.x, light.y, light.z);
        glUniform3f(at[kLightColor], lightColour.r, lightColour.g, lightColour.b);
        glUniform3f(at[kAmbient], ambient.r, ambient.g, ambient.b);
        glUniform3f(at[kHaze], haze.r, haze.g, haze.b);
        glUniform1f(at[kHazeDistance], look ? look->hazeDistance : 0.0f);
        glUniform3f(at[kEye], view.position.x, view.position.y, view.position.z);
        glUniform4f(at[kPixelRay], 2 * rayX / static_cast<float>(std::max(width, 1)),
                    2 * rayY / static_cast<float>(std::max(height, 1)), -rayX, -rayY);
    };
    const gl::SurfaceLight surfaceLight{light, lightColour, ambient, 0};
    // A terrain's ground is baked again when anything it was baked from changes.
    auto bakeGround = [&](const MeshRenderer& r, const Matrix4x4& model, GpuMesh& mesh) {
        if (r.material->variation < 1 || r.material->transparent) return;
        const Color& c = r.material->color;
        // The mesh has just been stamped with the terrain's heights.
        std::size_t key = HashOf(d.meshes.StampOf(r), c.r, c.g, c.b, light.x, light.y, light.z, lightColour.r,
                                 lightColour.g, lightColour.b, ambient.r, ambient.g, ambient.b,
                                 r.material->emission, static_cast<float>(look ? look->seed : 1));
        for (int k = 0; k < 16; ++k)
            key = HashOf(key, glm::value_ptr(model)[k]);
        if (mesh.ground && mesh.groundKey == key) return;
        gl::SurfaceLight lit = surfaceLight;
        lit.emission = r.material->emission;
        gl::BakedGround baked =
            gl::BakeGround(r.heights, r.gridWidth, r.gridDepth, r.size, model, c, lit, d.sky->NoiseTexels());
        if (baked.rgba.empty()) return;
        if (!mesh.ground) glGenTextures(1, &mesh.ground);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mesh.ground);
        gl::UploadClampedImage(GL_RGBA8, baked.width, baked.height, GL_RGBA, baked.rgba.data());
        glActiveTexture(GL_TEXTURE0);
        mesh.groundKey = key;
        mesh.groundArea = {-r.size.x / 2, -r.size.z / 2, 1 / std::max(r.size.x, 1e-6f),
                           1 / std::max(r.size.z, 1e-6f)};
    };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.sky->NoiseTexture(look ? look->seed : 1));

    const Frustum frustum(vp);
    const Vector3 forward = view.rotation * Vector3(0, 0, 1);
    const float pixelsPerUnitAtOne =
        0.5f * static_cast<float>(height) / std::tan(0.5f * view.fieldOfView * Math::kDeg2Rad);
    // Every draw's instance data goes into one buffer: opaque meshes grouped by mesh, then one
    // instance per line and per transparent mesh (those draw one at a time, in order). A copy in view
    // is staged with its keys; one out of view costs no more than the test.
    d.staged.clear();
    std::optional<GroundCover> ground;
    auto stage = [&](const MeshRenderer& r, std::vector<Drawn>& into) {
        // The offset only moves the origin: translating the matrix is the product with its translation.
        Matrix4x4 model = glm::translate(r.transform().localToWorldMatrix(), r.offset);
        if (gl::ScalesWithModel(r.shape)) model = glm::scale(model, r.size);
        // Radius around the shape's axis (local y) on screen; a sphere's largest radius.
        Vector3 extent(glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                       glm::length(Vector3(model[2])));
        if (!gl::ScalesWithModel(r.shape)) extent *= r.size;
        // Terrain is one mesh that is always in view; other shapes are bounded by the sphere around
        // their box, grown by what swaying adds.
        if (r.shape != MeshShape::Terrain &&
            !frustum.MayHoldSphere(Vector3(model[3]), 0.5f * glm::length(extent) + 0.15f * r.material->sway))
            return;
        float depth = glm::dot(Vector3(model[3]) - view.position, forward);
        // A thin post is seen by its length: small decoration goes by its largest extent.
        float largest = depth > view.nearClip
                            ? 0.5f * std::max({extent.x, extent.y, extent.z}) / depth * pixelsPerUnitAtOne
                            : 1e9f;
        if (largest < r.hideBelowPixels) return;
        float across = r.shape == MeshShape::Sphere ? std::max({extent.x, extent.y, extent.z})
                                                    : std::max(extent.x, extent.z);
        float pixels = depth > view.nearClip ? 0.5f * across / depth * pixelsPerUnitAtOne : 1e9f;
        const int detail = gl::DetailFor(pixels);
        GpuMesh* mesh = &d.meshes.For(r, detail);
        if (r.shape == MeshShape::Terrain) {
            bakeGround(r, model, *mesh);
            if (&into == &d.solid && !ground) ground = gl::CoverOf(r.size, model, *mesh);
        }
        Instance instance = MakeInstance(model, *r.material, wrappedTime);
        if (r.shape == MeshShape::Sphere || r.shape == MeshShape::Cone || r.shape == MeshShape::Cylinder) {
            // Swaying moves these shapes' points by their height over the foot: a shear, so what of
            // them faces the eye is found for the shape as drawn.
            Matrix4x4 shown = model;
            const Vector4 lean(instance.swayOffset[0], 0, instance.swayOffset[1], 0);
            shown[1] += lean;
            shown[3] += 0.5f * lean;
            if (r.shape != MeshShape::Sphere) {
                mesh = &d.meshes.WithoutHiddenCaps(r, detail,
                                                   (glm::inverse(shown) * Vector4(view.position, 1)).y);
            } else {
                // A sphere's shear is folded into its model, which then turns the half facing the eye.
                if (const std::optional<Matrix4x4> half = gl::FacingHalf(shown, view.position)) {
                    shown = *half;
                    mesh = &d.meshes.HalfSphere(detail);
                }
                gl::PlaceInstance(instance, shown);
                instance.sway = 0;
                instance.swayOffset[0] = instance.swayOffset[1] = 0;
            }
        }
        into.push_back({mesh, ProgramFor(*mesh, instance), Mirrored(instance), r.shape, depth,
                        static_cast<std::uint32_t>(d.staged.size())});
        d.staged.push_back(instance);
    };
    d.solid.clear();
    for (const MeshRenderer* r : opaque)
        stage(*r, d.solid);
    // The ground goes last: most of it lies behind the props, whose pixels it then skips.
    auto groupOf = [](const Drawn& a) {
        return std::make_tuple(a.build, a.mesh->vao, a.mesh->indexCount, a.mirrored);
    };
    auto byBuildAndMesh = [&](const Drawn& a, const Drawn& b) { return groupOf(a) < groupOf(b); };
    // Within one draw, nearer copies first: the rasteriser's depth test then spares the pixels they
    // hide of the copies behind (a tree's crown is a cluster of one sphere).
    std::stable_sort(d.solid.begin(), d.solid.end(), [&](const Drawn& a, const Drawn& b) {
        if (byBuildAndMesh(a, b)) return true;
        if (byBuildAndMesh(b, a)) return false;
        return a.depth < b.depth;
    });
    d.patches.clear();
    for (const MeshRenderer* r : decals)
        stage(*r, d.patches);
    std::stable_sort(d.patches.begin(), d.patches.end(), byBuildAndMesh);
    d.instances.clear();
    for (const Drawn& drawn : d.solid)
        d.instances.push_back(d.staged[drawn.instance]);
    const std::size_t firstDecal = d.instances.size();
    for (const Drawn& drawn : d.patches)
        d.instances.push_back(d.staged[drawn.instance]);
    const std::size_t firstLine = d.instances.size();
    for (const LineRenderer* l : lineRenderers)
        d.instances.push_back(MakeInstance(Matrix4x4(1.0f), *l->material, wrappedTime));
    d.byDistance.clear();
    for (const MeshRenderer* r : transparent)
        d.byDistance.emplace_back(glm::length(r->transform().position() - view.position), r);
    std::sort(d.byDistance.begin(), d.byDistance.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::size_t firstTransparent = d.instances.size();
    d.shown.clear();
    for (const auto& [distance, r] : d.byDistance)
        stage(*r, d.shown);
    for (const Drawn& drawn : d.shown)
        d.instances.push_back(d.staged[drawn.instance]);
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instances.size() * sizeof(Instance)),
                 d.instances.data(), GL_STREAM_DRAW);

    auto draw = [&](GpuMesh& mesh, std::size_t first, std::size_t count) {
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        PointInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
    };
    auto drawGrouped = [&](const std::vector<Drawn>& items, std::size_t first, bool cull) {
        for (std::size_t i = 0; i < items.size();) {
            const Drawn& head = items[i];
            std::size_t j = i;
            while (j < items.size() && items[j].mesh == head.mesh && items[j].build == head.build &&
                   items[j].mirrored == head.mirrored)
                ++j;
            use(head.build);
            if (head.build == kBakedGroundBuild) {
                const glm::vec4& area = head.mesh->groundArea;
                glUniform4f(d.uniforms[head.build][kGroundArea], area.x, area.y, area.z, area.w);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, head.mesh->ground);
                glActiveTexture(GL_TEXTURE0);
            }
            // An opaque closed shape's back faces are always covered by its front: not setting them
            // up spares the rasteriser's setup, done on one thread, half of each shape's triangles.
            // (Blended shapes show both sides.)
            if (cull && head.mesh->closed) {
                glEnable(GL_CULL_FACE);
                glFrontFace(head.mirrored ? GL_CCW : GL_CW);
            } else {
                glDisable(GL_CULL_FACE);
            }
            draw(*head.mesh, first + i, j - i);
            i = j;
        }
    };
    glCullFace(GL_BACK);
    drawGrouped(d.solid, 0, true);
    glDisable(GL_CULL_FACE);
    if (!d.patches.empty()) {
        // Flat on the ground and all alike: their order does not matter.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawGrouped(d.patches, firstDecal, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Lines become camera-facing strips built on the CPU each frame, all in one mesh uploaded once,
    // each drawn from its range of indices.
    Mesh& strip = d.strip;
    strip.positions.clear();
    strip.normals.clear();
    strip.indices.clear();
    d.lineRanges.clear();
    for (const LineRenderer* l : lineRenderers) {
        std::vector<Vector3>& world = d.lineWorld;
        world.clear();
        for (Vector3 p : l->positions())
            world.push_back(l->useWorldSpace ? p : l->transform().TransformPoint(p));
        const std::size_t firstIndex =
            gl::AppendLineStrip(strip, world, l->startWidth, l->endWidth, view.position);
        d.lineRanges.emplace_back(firstIndex, strip.indices.size() - firstIndex);
    }
    if (!lineRenderers.empty()) d.lines.Upload(strip);
    for (std::size_t n = 0; n < lineRenderers.size(); ++n) {
        use(ProgramFor(d.lines, d.instances[firstLine + n]));
        glBindVertexArray(d.lines.vao);
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        PointInstances(firstLine + n);
        const auto [firstIndex, count] = d.lineRanges[n];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)), 1);
    }

    // The sky goes behind everything drawn so far, at the far plane: covered pixels are never shaded.
    if (look) {
        d.sky->Draw(*look, view, vp, time, ground ? &*ground : nullptr);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.sky->NoiseTexture(look->seed));
    } else {
        glUseProgram(d.skyProgram);
        glUniform4f(d.uSkyTop, skyTop.r, skyTop.g, skyTop.b, 1);
        glUniform4f(d.uSkyHorizon, skyHorizon.r, skyHorizon.g, skyHorizon.b, 1);
        glDepthMask(GL_FALSE);
        glBindVertexArray(d.skyVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDepthMask(GL_TRUE);
    }
    // A sky's program is current now: the next draw of the scene's sets its own.
    current = 0;

    if (!d.shown.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // A closed shape shows only its near side, or its far side would blend in twice; planes and
        // terrain stay visible from both sides.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        // Neighbours in the order that share a mesh and a build go in one call: instances are drawn
        // in turn, so they blend as they would one by one (the preview's dots are such a run).
        for (std::size_t n = 0; n < d.shown.size();) {
            const Drawn& head = d.shown[n];
            std::size_t end = n + 1;
            while (end < d.shown.size() && d.shown[end].mesh == head.mesh && d.shown[end].build == head.build)
                ++end;
            if (head.shape == MeshShape::Plane || head.shape == MeshShape::Terrain ||
                head.shape == MeshShape::Disc)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            use(head.build);
            draw(*head.mesh, firstTransparent + n, end - n);
            n = end;
        }
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    d.particles->Draw(effects, view, vp);
    glBindVertexArray(0);
}

Picture Renderer::ReadPixels(int width, int height) const {
    Picture image;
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
