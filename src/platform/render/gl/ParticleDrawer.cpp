/*
 * Builds camera-facing quads for particles on the CPU and draws them with one call per effect. The
 * constructor sets up the program and a vertex array tied to one buffer. Draw sorts the effects
 * and then each one's particles from far to near, fills `vertices_`, uploads it and draws. That
 * vector and the buffer are reused from effect to effect, so an effect must be drawn before the
 * next is filled in.
 */
#include "platform/render/gl/ParticleDrawer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Transform.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlProgram.h"

namespace engine {
namespace {

// The version directive must be the very first thing in the source, so it follows the opening
// bracket directly. Positions arrive in world space, which is why no model matrix appears; the
// locations must match those set in the constructor.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out float vShape;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The quad's corners run from -1 to 1; each shape is a soft-edged coverage of that square.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vShape;
out vec4 outColor;
void main() {
    vec2 p = vCorner;
    float r = length(p);
    float a;
    if (vShape < 0.5) {
        a = pow(clamp(1.0 - r, 0.0, 1.0), 1.5);
    } else if (vShape < 1.5) {
        float angle = atan(p.y, p.x) + 1.5708;
        float edge = mix(0.42, 1.0, pow(0.5 + 0.5 * cos(5.0 * angle), 3.0));
        a = 1.0 - smoothstep(edge - 0.12, edge, r);
    } else if (vShape < 2.5) {
        a = (1.0 - p.x * p.x) * (1.0 - smoothstep(0.2, 1.0, abs(p.y)));
    } else if (vShape < 3.5) {
        float d = abs(p.x) * 1.6 + abs(p.y);
        a = 1.0 - smoothstep(0.8, 1.0, d);
    } else {
        float d = length(vec2(p.x * 2.2, p.y));
        a = 1.0 - smoothstep(0.8, 1.0, d);
    }
    outColor = vec4(vColor.rgb, vColor.a * a);
    if (outColor.a < 0.004) discard;
}
)";

}  // namespace

ParticleDrawer::ParticleDrawer() {
    program_ = gl::LinkProgram(kVertexShader, kFragmentShader);
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Ten floats make 40 bytes a vertex: corner at byte 12, colour at 20, shape at 36. The
    // pointers refer to the buffer bound at the time of the call, so it is bound beforehand; new
    // data of any size can later go into it without setting them again.
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, shape)));
    glBindVertexArray(0);
}

ParticleDrawer::~ParticleDrawer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void ParticleDrawer::Draw(const std::vector<const ParticleEffect*>& effects, const CameraView& view,
                          const Matrix4x4& viewProjection) {
    if (effects.empty()) return;
    Vector3 right = view.rotation * Vector3(1, 0, 0), up = view.rotation * Vector3(0, 1, 0);
    Vector3 forward = view.rotation * Vector3(0, 0, 1);
    // Distance along the view direction, not from the eye: a point 3 to the side and 4 ahead has
    // depth 4, and one behind the camera is negative.
    auto depth = [&](Vector3 p) { return glm::dot(p - view.position, forward); };

    // Effects are ordered whole, by their own positions, so particles of two overlapping effects
    // are not interleaved.
    std::vector<const ParticleEffect*> sorted = effects;
    std::sort(sorted.begin(), sorted.end(), [&](const ParticleEffect* a, const ParticleEffect* b) {
        return depth(a->transform().position()) > depth(b->transform().position());
    });

    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by nearer surfaces but leave no depth themselves; otherwise the clear
    // margin of one quad could cut out what is drawn behind it later.
    glDepthMask(GL_FALSE);

    // Holds the depth so that sorting doesn't work it out at each comparison. The pointer leads
    // into the effect's own list, which stays unchanged while its items are in use.
    struct Item {
        Vector3 position;
        float depth;
        const Particle* particle;
    };
    std::vector<Item> items;
    for (const ParticleEffect* effect : sorted) {
        const auto& particles = effect->particles();
        if (particles.empty()) continue;
        items.clear();
        for (const Particle& p : particles) {
            Vector3 world = effect->WorldPosition(p);
            items.push_back({world, depth(world), &p});
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

        const ParticleSettings& s = effect->settings;
        // Passed as a float attribute; the shader tests halfway between whole numbers, so 2 falls
        // in the branch below 2.5.
        auto shape = static_cast<float>(s.shape);
        vertices_.clear();
        for (const Item& item : items) {
            // Drops particles behind the camera or at the near plane by their centre alone.
            if (item.depth <= view.nearClip) continue;
            Color c = effect->ColorOf(*item.particle);
            float half = effect->SizeOf(*item.particle) * 0.5f;
            if (c.a <= 0 || half <= 0) continue;
            Vector3 du = right * half, dv = up * half;
            if (s.shape == ParticleShape::Streak) {
                // Stretched along the velocity as seen from the camera, longer the faster it goes.
                Vector3 velocity = item.particle->velocity;
                // In local simulation the velocity is relative to the effect, so it must be turned
                // into world space before being compared with the camera's axes.
                if (!s.simulateInWorldSpace) velocity = effect->transform().TransformDirection(velocity);
                // Removes the part of the motion along the view. A particle at rest or flying
                // straight along the view has no direction on screen and keeps the square quad.
                Vector3 along = Math::Normalized(velocity - forward * glm::dot(velocity, forward));
                if (along != Vector3(0)) {
                    Vector3 across = Math::Normalized(glm::cross(along, forward));
                    // Half a size of 0.1 at speed 10 gives 0.1 + 0.3 = 0.4 along the motion and
                    // 0.05 across. The full speed counts, including the part along the view.
                    du = along * (half + glm::length(velocity) * 0.03f);
                    dv = across * (half * 0.5f);
                }
            }
            Vector3 p = item.position;
            const Vector3 corners[4] = {p - du - dv, p + du - dv, p + du + dv, p - du + dv};
            const Vector2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six
            // vertices since there is no index buffer.
            for (int k : {0, 1, 2, 0, 2, 3})
                vertices_.push_back(
                    {corners[k].x, corners[k].y, corners[k].z, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a, shape});
        }
        if (vertices_.empty()) continue;
        // Additive particles brighten what is behind them; the others cover it in proportion to
        // alpha, which is where the far-to-near order matters.
        if (s.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Replacing the whole store lets the driver keep the previous effect's data for a draw
        // still under way instead of waiting for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    }
    // A depth clear obeys this mask as well, so leaving it off would keep the next clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine
