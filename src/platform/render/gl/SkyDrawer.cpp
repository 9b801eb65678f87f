#include "platform/render/gl/SkyDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Renderer.h"
#include "platform/render/SkyLook.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/SkyStrips.h"

namespace engine {
namespace {

// Each corner of the screen carries the ray through it; rays interpolate linearly across the far plane.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec4 far = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

// Hills are three heights (sines of elevation) per compass direction (a strip texture, farthest layer
// in red), indexed by a cheap monotonic stand-in for the azimuth: its position around the unit
// diamond |x| + |z| = 1. Clouds are the noise seen on a plane overhead, at two sizes baked into one
// texture. Day and night are two builds of the program (NIGHT defined or not): the rasteriser shades
// both sides of a branch, so the hills pick their layer by selects rather than by branches. Where a
// part of the screen lies over every hill it could show, builds without them draw it (ABOVE_HILLS
// defined): there they would be much of a pixel's work for nothing. Where it lies under the nearest
// layer's lowest ridge, one build draws that layer alone (NEAR_HILLS), by day and by night.
const char* kFragmentShader = R"(
precision highp float;
in vec3 vRay;
uniform sampler2D uNoise;
uniform highp usampler2D uHills;
uniform sampler2D uClouds;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uHaze;
uniform vec3 uHill[3];
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uCloudColor;
uniform float uSunCos;
// The middle of the disc that cuts the moon to a crescent.
uniform vec3 uShade;
uniform float uCloudEdge;
uniform vec2 uDrift;
out vec4 outColor;
void main() {
    vec3 dir = normalize(vRay);
    float el = dir.y;
#if !defined(ABOVE_HILLS) || defined(NIGHT)
    float around = dir.z / (abs(dir.x) + abs(dir.z) + 1e-20);
    float u = (dir.x >= 0.0 ? 1.0 - around : 3.0 + around) * 0.25;
#endif
#ifndef ABOVE_HILLS
    // One fetch holds a sample's three heights and the next one's, sixteen bits each, mixed here:
    // filtering a float texture costs the rasteriser four fetches and their conversions. The strip's
    // length is a power of two, wrapped by a mask: a remainder costs the rasteriser an integer
    // division per pixel.
    int n = textureSize(uHills, 0).x;
    float at = u * float(n) - 0.5;
    float first = floor(at);
    // highp: a fragment shader's integers are mediump unless told, sixteen bits.
    highp uvec4 q = texelFetch(uHills, ivec2(int(first) & (n - 1), 0), 0);
    const float unit = 1.0 / 65535.0;
    vec3 h = mix(vec3(float(q.x & 0xffffu), float(q.x >> 16), float(q.y & 0xffffu)) * unit,
                 vec3(float(q.y >> 16), float(q.z & 0xffffu), float(q.z >> 16)) * unit, at - first);
#ifdef NEAR_HILLS
    // Under the nearest layer's lowest ridge nothing else shows: its colour as the full build finds it.
    outColor = vec4(mix(uHill[2], uHaze, min(0.12 + 0.6 * clamp((h.b - el) / 0.14, 0.0, 1.0), 1.0)), 1.0);
    return;
#endif
    // Each nearer layer of hills covers the farther ones and the sky; every layer's foot fades into
    // the haze.
    bool near = el < h.b, middle = el < h.g, hill = near || middle || el < h.r;
    float ridge = near ? h.b : middle ? h.g : h.r;
    vec3 land = near ? uHill[2] : middle ? uHill[1] : uHill[0];
    float fade = near ? 0.12 : middle ? 0.3 : 0.55;
    land = mix(land, uHaze, min(fade + 0.6 * clamp((ridge - el) / 0.14, 0.0, 1.0), 1.0));
#endif
    vec3 sky = mix(uHorizon, uTop, sqrt(clamp(el / 0.7, 0.0, 1.0)));
    float s = dot(dir, uSunDirection);
    float disc = smoothstep(uSunCos - 0.00012, uSunCos + 0.00012, s);
#ifndef NIGHT
    {
        // Powers by squaring: pow is a logarithm and an exponential per pixel.
        float t = max(s, 0.0), t2 = t * t, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8;
        sky += uSunColor * (0.4 * (t16 * t16 * t16 * t8 * t4) + 0.12 * (t4 * t));
        sky = mix(sky, uSunColor * 1.15, disc);
    }
#else
    {
        // Stars: one cell in many lit, a pixel or two across.
        vec2 cell = floor(vec2(u * 2600.0, el * 420.0));
        float star = texture(uNoise, cell * vec2(0.0137, 0.0291) + fract(cell.yx * 0.618)).r;
        sky += vec3(0.85, 0.88, 1.0) * smoothstep(0.9, 0.96, star) * smoothstep(0.05, 0.3, el);
        // A crescent: the disc less a second one, a little up and aside.
        float inShade = smoothstep(uSunCos - 0.00012, uSunCos + 0.00012, dot(dir, uShade));
        float t = max(s, 0.0), t2 = t * t, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8, t32 = t16 * t16;
        float t64 = t32 * t32;
        sky += uSunColor * 0.25 * (t64 * t64 * t64 * t8);
        sky = mix(sky, uSunColor, disc * (1.0 - inShade * 0.85));
    }
#endif
    {
        // Below the horizon the hills cover the sky: the floor keeps the lookup finite there.
        vec2 p = dir.xz / max(el + 0.1, 0.02) * 0.3 + uDrift;
        // Each texel holds itself and its three neighbours up and to the right: one fetch and a
        // bilinear mix, where filtering would cost the rasteriser four fetches. Wrapped by a mask.
        int size = textureSize(uClouds, 0).x;
        vec2 at = p * (0.21 * float(size)) - 0.5;
        vec2 first = floor(at), t = at - first;
        // highp: mediump integers may be sixteen bits.
        highp ivec2 texel = ivec2(first) & (size - 1);
        vec4 q = texelFetch(uClouds, texel, 0);
        vec2 row = mix(q.xz, q.yw, t.x);
        float c = mix(row.x, row.y, t.y);
        float cover = smoothstep(uCloudEdge, uCloudEdge + 0.16, c) * smoothstep(0.0, 0.15, el);
        vec3 cloud = mix(uCloudColor * 0.72, uCloudColor, smoothstep(uCloudEdge, uCloudEdge + 0.3, c));
        sky = mix(sky, cloud, cover * 0.9);
    }
#ifdef ABOVE_HILLS
    outColor = vec4(sky, 1.0);
#else
    outColor = vec4(hill ? land : sky, 1.0);
#endif
}
)";

// Where the programs keep their uniforms, looked up once: by name it costs a hash each frame.
enum Uniform {
    kInverseViewProjection,
    kEye,
    kTop,
    kHorizon,
    kHaze,
    kHill0,
    kHill1,
    kHill2,
    kSunColor,
    kCloudColor,
    kSunDirection,
    kSunCos,
    kShade,
    kCloudEdge,
    kDrift,
    kUniforms
};
constexpr const char* kUniformNames[kUniforms] = {"uInverseViewProjection",
                                                  "uEye",
                                                  "uTop",
                                                  "uHorizon",
                                                  "uHaze",
                                                  "uHill[0]",
                                                  "uHill[1]",
                                                  "uHill[2]",
                                                  "uSunColor",
                                                  "uCloudColor",
                                                  "uSunDirection",
                                                  "uSunCos",
                                                  "uShade",
                                                  "uCloudEdge",
                                                  "uDrift"};
static_assert(kUniforms == SkyDrawer::kUniformCount);

std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float Lattice(std::uint32_t seed, std::uint32_t a, std::uint32_t b) {
    return static_cast<float>(Mix(seed * 0x9e3779b9u ^ Mix(a * 0x85ebca6bu ^ Mix(b + 0x632be5abu))) >> 8) /
           16777216.0f;
}

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise with `cells` lattice cells across the period, wrapping at both ends.
float Periodic2(std::uint32_t seed, float x, float y, std::uint32_t cells) {
    auto ix = static_cast<std::uint32_t>(x), iy = static_cast<std::uint32_t>(y);
    float fx = Smooth(x - static_cast<float>(ix)), fy = Smooth(y - static_cast<float>(iy));
    auto at = [&](std::uint32_t a, std::uint32_t b) { return Lattice(seed, a % cells, b % cells); };
    float near = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    float back = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return near + (back - near) * fy;
}

// The diamond's parameter runs up to twice as fast as the angle: twice the samples keep the hills'
// slopes as fine as an even split of 2048 would.
constexpr int kNoiseSize = 128, kHillSamples = 4096, kCloudSize = 512;
static_assert((kHillSamples & (kHillSamples - 1)) == 0, "the sky shader wraps the hills by a mask");
static_assert((kCloudSize & (kCloudSize - 1)) == 0, "the sky shader wraps the clouds by a mask");
static_assert((kNoiseSize & (kNoiseSize - 1)) == 0, "the ground's shader wraps the noise by a mask");

// The texture's value at `(u, v)` (one period is 0 to 1) as linear filtering reads it.
float Filtered(const std::vector<float>& values, float u, float v) {
    float x = u * kNoiseSize - 0.5f, y = v * kNoiseSize - 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    auto at = [&](float i, float j) {
        auto wrap = [](float k) {
            return static_cast<std::size_t>(((static_cast<int>(k) % kNoiseSize) + kNoiseSize) % kNoiseSize);
        };
        return values[wrap(j) * kNoiseSize + wrap(i)];
    };
    float tx = x - fx, ty = y - fy;
    float near = at(fx, fy) + (at(fx + 1, fy) - at(fx, fy)) * tx;
    float back = at(fx, fy + 1) + (at(fx + 1, fy + 1) - at(fx, fy + 1)) * tx;
    return near + (back - near) * ty;
}

// The compass direction (0 to 1, as atan(x, z) / 2 pi + 0.5) of a point `u` around the diamond.
float AzimuthAround(float u) {
    float d = u * 4;
    float z = d <= 2 ? 1 - d : d - 3;
    float x = (1 - std::abs(z)) * (d <= 2 ? 1.0f : -1.0f);
    return std::atan2(x, z) / (2 * Math::kPi) + 0.5f;
}

// The screen's columns are split into strips; each is drawn without the hills above the height where
// every ray passes over the highest hill it could show, and with the nearest layer alone below the
// height where every ray passes under its lowest ridge.
constexpr int kStrips = 16;

}  // namespace

// Linked when first drawn: a day's level never uses the night's builds, and each link costs the
// launch a few milliseconds.
GLuint SkyDrawer::Program(int build) {
    if (programs_[build]) return programs_[build];
    std::string source = "#version 300 es\n";
    if (build & kNightBuild) source += "#define NIGHT 1\n";
    if (build & kAboveHillsBuild) source += "#define ABOVE_HILLS 1\n";
    if (build & kNearHillsBuild) source += "#define NEAR_HILLS 1\n";
    const GLuint program = gl::LinkProgram(kVertexShader, (source + kFragmentShader).c_str());
    for (int u = 0; u < kUniforms; ++u)
        uniforms_[build][u] = glGetUniformLocation(program, kUniformNames[u]);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uNoise"), 0);
    glUniform1i(glGetUniformLocation(program, "uHills"), 1);
    glUniform1i(glGetUniformLocation(program, "uClouds"), 2);
    return programs_[build] = program;
}

SkyDrawer::SkyDrawer() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    for (Textures& t : slots_) {
        glGenTextures(1, &t.noise);
        glGenTextures(1, &t.hills);
        glGenTextures(1, &t.clouds);
    }
}

SkyDrawer::~SkyDrawer() {
    for (Textures& t : slots_) {
        glDeleteTextures(1, &t.noise);
        glDeleteTextures(1, &t.hills);
        glDeleteTextures(1, &t.clouds);
    }
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    for (GLuint program : programs_)
        if (program) glDeleteProgram(program);
}

void SkyDrawer::Build(Textures& made, std::uint32_t seed) {
    made.built = true;
    made.seed = seed;
    // Four octaves whose lattices divide the texture, so it tiles.
    std::vector<float> values(kNoiseSize * kNoiseSize);
    constexpr std::array<std::pair<std::uint32_t, float>, 4> kOctaves{
        {{4, 0.5f}, {8, 0.25f}, {16, 0.15f}, {32, 0.1f}}};
    for (int y = 0; y < kNoiseSize; ++y)
        for (int x = 0; x < kNoiseSize; ++x) {
            float v = 0;
            for (std::size_t o = 0; o < kOctaves.size(); ++o) {
                auto [cells, weight] = kOctaves[o];
                float scale = static_cast<float>(cells) / kNoiseSize;
                v += weight * Periodic2(seed + static_cast<std::uint32_t>(o) * 101u,
                                        static_cast<float>(x) * scale, static_cast<float>(y) * scale, cells);
            }
            values[static_cast<std::size_t>(y * kNoiseSize + x)] = v;
        }
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    float lo = *low, span = std::max(*high - *low, 1e-6f);
    std::vector<std::uint8_t>& texels = made.texels;
    texels.clear();
    texels.reserve(values.size());
    for (float v : values)
        texels.push_back(static_cast<std::uint8_t>(std::lround((v - lo) / span * 255)));
    glBindTexture(GL_TEXTURE_2D, made.noise);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSize, kNoiseSize, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // The clouds' two sizes, the small one four times the large, summed as the noise texture reads
    // them.
    std::vector<float> read;
    read.reserve(texels.size());
    for (std::uint8_t v : texels)
        read.push_back(static_cast<float>(v) / 255.0f);
    std::vector<float> clouds(static_cast<std::size_t>(kCloudSize) * kCloudSize);
    for (int y = 0; y < kCloudSize; ++y)
        for (int x = 0; x < kCloudSize; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / kCloudSize,
                  v = (static_cast<float>(y) + 0.5f) / kCloudSize;
            clouds[static_cast<std::size_t>(y * kCloudSize + x)] =
                0.62f * Filtered(read, u, v) + 0.38f * Filtered(read, 4 * u + 0.37f, 4 * v + 0.37f);
        }
    // Each texel with its neighbours to the right, above, and above and to the right, wrapping. Eight
    // bits each: the shader mixes them with full-precision weights, so the soft edges stay free of
    // steps.
    std::vector<std::uint8_t> quads(clouds.size() * 4);
    for (int y = 0; y < kCloudSize; ++y)
        for (int x = 0; x < kCloudSize; ++x) {
            auto at = [&](int i, int j) {
                float c = clouds[static_cast<std::size_t>((j % kCloudSize) * kCloudSize + i % kCloudSize)];
                return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
            };
            std::uint8_t* q = &quads[static_cast<std::size_t>(y * kCloudSize + x) * 4];
            q[0] = at(x, y);
            q[1] = at(x + 1, y);
            q[2] = at(x, y + 1);
            q[3] = at(x + 1, y + 1);
        }
    glBindTexture(GL_TEXTURE_2D, made.clouds);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCloudSize, kCloudSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 quads.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // Farther layers are broader and stand higher.
    struct Layer {
        std::uint32_t cells;
        float base, amplitude;
    };
    constexpr Layer kLayers[3] = {{7, 0.035f, 0.15f}, {13, 0.015f, 0.1f}, {23, 0.0f, 0.065f}};
    std::vector<float> strip(kHillSamples * 3);
    for (int i = 0; i < kHillSamples; ++i)
        for (int k = 0; k < 3; ++k) {
            const Layer& layer = kLayers[k];
            float t = AzimuthAround((static_cast<float>(i) + 0.5f) / kHillSamples);
            auto layerSeed = seed * 31u + static_cast<std::uint32_t>(k) * 7919u;
            float ridge =
                0.7f * Periodic2(layerSeed, t * static_cast<float>(layer.cells), 0.5f, layer.cells) +
                0.3f *
                    Periodic2(layerSeed + 1, t * static_cast<float>(layer.cells * 3), 0.5f, layer.cells * 3);
            // The nearest layer's ridge is broken by a line of trees.
            float trees = k == 2 ? 0.006f * Periodic2(layerSeed + 2, t * 600, 0.5f, 600) : 0.0f;
            strip[static_cast<std::size_t>(i * 3 + k)] =
                layer.base + layer.amplitude * ridge * ridge * 1.6f + trees;
        }
    // Each texel: the sample's heights, then the next one's (wrapping), in sixteen-bit steps of the
    // sky's height: eight bits would draw the slopes as stairs.
    std::vector<std::uint32_t> packed(static_cast<std::size_t>(kHillSamples) * 4, 0);
    auto step = [&](int i, int k) {
        float h = strip[static_cast<std::size_t>((i % kHillSamples) * 3 + k)];
        return static_cast<std::uint32_t>(std::lround(std::clamp(h, 0.0f, 1.0f) * 65535));
    };
    made.hillTops.assign(kHillSamples, 0);
    for (int i = 0; i < kHillSamples; ++i)
        made.hillTops[static_cast<std::size_t>(i)] =
            static_cast<float>(std::max({step(i, 0), step(i, 1), step(i, 2)})) / 65535.0f;
    made.highestHill = *std::max_element(made.hillTops.begin(), made.hillTops.end());
    made.nearRidges.assign(kHillSamples, 0);
    for (int i = 0; i < kHillSamples; ++i)
        made.nearRidges[static_cast<std::size_t>(i)] = static_cast<float>(step(i, 2)) / 65535.0f;
    auto [lowestNear, highestNear] = std::minmax_element(made.nearRidges.begin(), made.nearRidges.end());
    made.lowestNear = *lowestNear;
    made.highestNear = *highestNear;
    for (int i = 0; i < kHillSamples; ++i) {
        std::uint32_t* t = &packed[static_cast<std::size_t>(i) * 4];
        t[0] = step(i, 0) | step(i, 1) << 16;
        t[1] = step(i, 2) | step(i + 1, 0) << 16;
        t[2] = step(i + 1, 1) | step(i + 1, 2) << 16;
    }
    glBindTexture(GL_TEXTURE_2D, made.hills);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, kHillSamples, 1, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                 packed.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GLuint SkyDrawer::NoiseTexture(std::uint32_t seed) {
    Textures* found = nullptr;
    for (Textures& t : slots_)
        if (t.built && t.seed == seed) found = &t;
    if (!found) {
        found = slots_[0].used <= slots_[1].used ? &slots_[0] : &slots_[1];
        Build(*found, seed);
    }
    found->used = ++uses_;
    current_ = found;
    return found->noise;
}

std::vector<float> SkyDrawer::GroundFloors(const GroundCover& ground, const CameraView& view,
                                           const Matrix4x4& viewProjection, int strips) {
    std::vector<float> floors(static_cast<std::size_t>(std::max(strips, 0)), -1.0f);
    const Vector3 eye = view.position;
    // High enough that no ray crosses the surface before the near plane: a ray within 60 degrees of
    // the view's axis (every ray of the game's views) is at least half as deep as it is long.
    if (!(eye.y > ground.highest + 2 * view.nearClip + 0.01f && eye.x > ground.lowX && eye.x < ground.highX &&
          eye.z > ground.lowZ && eye.z < ground.highZ))
        return floors;
    const gl::ScreenRays rays(glm::inverse(viewProjection), eye);
    // Upright: the rays across the middle row rise alike on both sides.
    if (std::abs(rays.Direction(-1, 0).y - rays.Direction(1, 0).y) > 1e-4f) return floors;
    // Seen from inside, the area's far edges lie on the screen as straight lines that meet in peaks
    // (its corners are the farthest points): a strip's lowest is at one of its sides. A few rows of
    // pixels below it make up for the search's steps.
    const float farthest = 0.95f * view.farClip, margin = 0.01f;
    std::vector<float> tops(floors.size() + 1);
    for (std::size_t k = 0; k < tops.size(); ++k)
        tops[k] = gl::GroundTop(rays, -1 + 2 * static_cast<float>(k) / static_cast<float>(strips), ground,
                                farthest);
    for (std::size_t k = 0; k < floors.size(); ++k) {
        float top = std::min(tops[k], tops[k + 1]);
        floors[k] = top > -1 ? std::max(top - margin, -1.0f) : -1.0f;
    }
    return floors;
}

void SkyDrawer::Draw(const SkyLook& look, const CameraView& view, const Matrix4x4& viewProjection, float time,
                     const GroundCover* ground) {
    NoiseTexture(look.seed);
    const Matrix4x4 inverse = glm::inverse(viewProjection);
    // Each strip's part under the nearest hills' ridge, its part between, then its part over every
    // hill: two triangles a part.
    float edges[kStrips + 1], splits[kStrips], nears[kStrips];
    for (int k = 0; k <= kStrips; ++k)
        edges[k] = -1 + 2 * static_cast<float>(k) / kStrips;
    const gl::ScreenRays rays(inverse, view.position);
    for (int k = 0; k < kStrips; ++k) {
        splits[k] =
            gl::StripClearOfHills(rays, edges[k], edges[k + 1], current_->hillTops, current_->highestHill);
        nears[k] = gl::StripUnderNearHills(rays, edges[k], edges[k + 1], current_->nearRidges,
                                           current_->lowestNear, current_->highestNear);
    }
    std::vector<float>& corners = corners_;
    corners.clear();
    auto part = [&](float left, float right, float bottom, float top) {
        if (top > bottom)
            corners.insert(corners.end(),
                           {left, bottom, right, bottom, left, top, right, bottom, right, top, left, top});
    };
    // What the ground covers is never shaded twice: below it the depth test would spare the pixels
    // the sky's work, but not the rasteriser's.
    const std::vector<float> floors =
        ground ? GroundFloors(*ground, view, viewProjection, kStrips) : std::vector<float>(kStrips, -1.0f);
    for (int k = 0; k < kStrips; ++k)
        part(edges[k], edges[k + 1], floors[static_cast<std::size_t>(k)], nears[k]);
    const std::size_t betweenFrom = corners.size();
    for (int k = 0; k < kStrips; ++k)
        part(edges[k], edges[k + 1], std::max(nears[k], floors[static_cast<std::size_t>(k)]), splits[k]);
    const std::size_t aboveFrom = corners.size();
    for (int k = 0; k < kStrips; ++k)
        part(edges[k], edges[k + 1], std::max({splits[k], nears[k], floors[static_cast<std::size_t>(k)]}), 1);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, current_->noise);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, current_->hills);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, current_->clouds);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    const int build = look.night ? kNightBuild : 0;
    const auto near = static_cast<GLsizei>(betweenFrom / 2), between = static_cast<GLsizei>(aboveFrom / 2),
               all = static_cast<GLsizei>(corners.size() / 2);
    if (near > 0) DrawPart(kNearHillsBuild, look, view, inverse, time, 0, near);
    if (between > near) DrawPart(build, look, view, inverse, time, near, between - near);
    if (all > between) DrawPart(build | kAboveHillsBuild, look, view, inverse, time, between, all - between);
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void SkyDrawer::DrawPart(int build, const SkyLook& look, const CameraView& view, const Matrix4x4& inverse,
                         float time, GLint first, GLsizei count) {
    glUseProgram(Program(build));
    const GLint* at = uniforms_[build];
    glUniformMatrix4fv(at[kInverseViewProjection], 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(at[kEye], view.position.x, view.position.y, view.position.z);
    auto colour = [&](int uniform, Color c) { glUniform3f(at[uniform], c.r, c.g, c.b); };
    colour(kTop, look.top);
    colour(kHorizon, look.horizon);
    colour(kHaze, look.haze);
    colour(kHill0, look.hills[0]);
    colour(kHill1, look.hills[1]);
    colour(kHill2, look.hills[2]);
    colour(kSunColor, look.sunColor);
    colour(kCloudColor, look.cloudColor);
    Vector3 sun = Math::Normalized(look.sunDirection);
    glUniform3f(at[kSunDirection], sun.x, sun.y, sun.z);
    const float sunCos = std::cos(look.sunSize * Math::kDeg2Rad);
    glUniform1f(at[kSunCos], sunCos);
    // A little up and aside of the moon.
    Vector3 side = Math::Normalized(glm::cross(sun, Vector3(0, 1, 0)));
    Vector3 shade = Math::Normalized(sun + (side * 0.7f + Vector3(0, 0.3f, 0)) * std::sqrt(2 * (1 - sunCos)));
    glUniform3f(at[kShade], shade.x, shade.y, shade.z);
    glUniform1f(at[kCloudEdge], 0.78f - 0.45f * std::clamp(look.cloudCover, 0.0f, 1.0f));
    // Wrapped where both cloud sizes repeat whole tiles, so long games keep the lookups precise.
    auto wrap = [](double v) { return static_cast<float>(v - std::floor(v / 100) * 100); };
    Vector2 drift(wrap(static_cast<double>(look.wind.x) * time),
                  wrap(static_cast<double>(look.wind.y) * time));
    glUniform2f(at[kDrift], drift.x, drift.y);
    glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace engine
