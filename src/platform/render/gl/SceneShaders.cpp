#include "platform/render/gl/SceneShaders.h"

namespace engine::gl {

// Meshes are drawn instanced: every renderer of one mesh in one call, each instance bringing its
// matrices and material. Swaying shapes are their own build of the program (SWAY defined): the
// rasteriser runs every branch for every vertex. So are glowing ones (GLOW defined): the others
// spare the rasteriser's setup of one varying a triangle.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModelRow0;
layout(location = 3) in vec4 aModelRow1;
layout(location = 4) in vec4 aModelRow2;
layout(location = 5) in vec4 aColor;
// Emission, variation, the sway offset (x, z).
layout(location = 6) in vec4 aMaterial;
uniform mat4 uViewProjection;
out vec3 vNormal;
// Constant over an instance: flat spares the rasteriser interpolating them.
flat out vec4 vColor;
#if defined(GLOW) || defined(BAKED)
flat out float vEmission;
#endif
flat out float vVariation;
#if defined(GROUND) || defined(BAKED)
out vec3 vWorld;
#endif
#ifdef BAKED
// Where the baked ground's area starts (local x, z) and one over its size.
uniform vec4 uGroundArea;
out vec2 vGroundUv;
#endif
void main() {
#ifdef BAKED
    vGroundUv = (aPosition.xz - uGroundArea.xy) * uGroundArea.zw;
#endif
    // The cofactors of the model's 3 x 3 turn a normal as its inverse transpose does, scaled by its
    // determinant: the lighting normalises and takes both sides, so neither scale nor sign shows, and
    // each vertex fetches three attributes fewer.
    vec3 r0 = aModelRow0.xyz, r1 = aModelRow1.xyz, r2 = aModelRow2.xyz;
    vNormal = aNormal * mat3(cross(r1, r2), cross(r2, r0), cross(r0, r1));
    vColor = aColor;
#if defined(GLOW) || defined(BAKED)
    vEmission = aMaterial.x;
#endif
    vVariation = aMaterial.y;
    vec4 p = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(aModelRow0, p), dot(aModelRow1, p), dot(aModelRow2, p), 1.0);
#ifdef SWAY
    // The top of the shape moves, its foot stays.
    world.xz += clamp(aPosition.y + 0.5, 0.0, 1.0) * aMaterial.zw;
#endif
#if defined(GROUND) || defined(BAKED)
    vWorld = world.xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The ground (variation above 0) is grass with drier patches, bare soil and rock on steep slopes and
// heights, each broken up by noise at a large and a small scale. Far surfaces fade into the haze.
// The ground is its own build of the program (GROUND defined): the rasteriser shades every branch of
// a pixel block, so a branch on the variation would cost every prop the ground's three lookups. A
// terrain's ground is baked, lit, into a texture once (BAKED defined): its pixels add only the grain.
const char* const kFragmentShader = R"(
precision highp float;
in vec3 vNormal;
flat in vec4 vColor;
#if defined(GLOW) || defined(BAKED)
flat in float vEmission;
#else
// Most surfaces do not glow: a varying less to set up for every triangle of theirs.
const float vEmission = 0.0;
#endif
flat in float vVariation;
#if defined(GROUND) || defined(BAKED)
in vec3 vWorld;
#else
// A prop's distance, for the haze, comes from the pixel's place and depth: a varying less spares the
// rasteriser's setup of every triangle on the calling thread. From pixel to the view ray at depth 1:
// scale (x, y), then offset.
uniform vec4 uPixelRay;
#endif
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uHaze;
uniform float uHazeDistance;
uniform vec3 uEye;
uniform sampler2D uNoise;
out vec4 outColor;
#ifdef BAKED
uniform sampler2D uGround;
in vec2 vGroundUv;
void main() {
    // The texel the point lies in, not four filtered: the grain is soft at this scale, so the picture
    // is the same within a step, and the rasteriser fetches once. The noise's size is a power of two.
    int size = textureSize(uNoise, 0).x;
    highp ivec2 texel = ivec2(floor((vWorld.xz * 0.83 + 0.25) * float(size))) & (size - 1);
    float grain = texelFetch(uNoise, texel, 0).r;
    vec3 colour = texture(uGround, vGroundUv).rgb * (2.0 * (0.86 + 0.28 * grain));
#else
void main() {
    vec3 n = normalize(vNormal);
    // Two-sided: generated shapes are drawn without culling.
    float diffuse = abs(dot(n, -uLightDirection));
    vec3 light = mix(uAmbient + uLightColor * diffuse, vec3(1.0), vEmission);
    vec3 colour = vColor.rgb;
#ifdef GROUND
    {
        vec2 p = vWorld.xz;
        float broad = texture(uNoise, p * 0.017).r;
        float fine = texture(uNoise, p * 0.13 + 0.5).r;
        float grain = texture(uNoise, p * 0.83 + 0.25).r;
        float slope = 1.0 - abs(n.y);
        vec3 grass = colour * (0.8 + 0.36 * broad);
        grass = mix(grass, grass * vec3(1.12, 1.04, 0.72), 0.55 * smoothstep(0.55, 0.8, fine));
        vec3 soil = vec3(0.46, 0.38, 0.27) * (0.88 + 0.24 * fine);
        vec3 rock = vec3(0.5, 0.49, 0.47) * (0.75 + 0.5 * fine);
        float bare = 0.8 * smoothstep(0.7, 0.8, broad * 0.5 + fine * 0.5);
        float stone = smoothstep(0.3, 0.5, slope + (fine - 0.5) * 0.25) +
                      smoothstep(4.0, 7.0, vWorld.y + fine * 2.0);
        vec3 ground = mix(mix(grass, soil, bare), rock, clamp(stone, 0.0, 1.0)) * (0.86 + 0.28 * grain);
        colour = mix(colour, ground, min(vVariation, 1.0));
    }
#endif
    colour *= light;
#endif
    if (uHazeDistance > 0.0) {
#if defined(GROUND) || defined(BAKED)
        float far = 1.0 - exp2(-length(vWorld - uEye) / uHazeDistance);
#else
        float distance = length(vec3(gl_FragCoord.xy * uPixelRay.xy + uPixelRay.zw, 1.0)) / gl_FragCoord.w;
        float far = 1.0 - exp2(-distance / uHazeDistance);
#endif
        colour = mix(colour, uHaze, far * (1.0 - vEmission));
    }
    outColor = vec4(colour, vColor.a);
}
)";

const char* const kSkyVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out float vHeight;
void main() {
    vHeight = aPosition.y * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = R"(#version 300 es
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uHorizon;
out vec4 outColor;
void main() { outColor = mix(uHorizon, uTop, clamp(vHeight, 0.0, 1.0)); }
)";

}  // namespace engine::gl
