#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class SkyLook;
struct CameraView;

/// The ground's area (x, z) and the range of its heights, in the world: what the sky can tell it
/// covers. Only for ground laid along the world's axes.
struct GroundCover {
    float lowX = 0, highX = 0, lowZ = 0, highZ = 0;
    float lowest = 0, highest = 0;
};

/// Draws the sky behind the scene: gradient, sun or moon and stars, drifting clouds and layers of
/// distant hills, at the far plane, so only pixels nothing covers are shaded. Also owns the tiling
/// noise the terrain is shaded with. Part of the renderer's GL state; needs its context.
class SkyDrawer {
public:
    SkyDrawer();
    ~SkyDrawer();
    SkyDrawer(const SkyDrawer&) = delete;
    SkyDrawer& operator=(const SkyDrawer&) = delete;

    /// `time` is game time in seconds (what the clouds drift by). `ground`, if given, is the opaque
    /// ground drawn this frame: the sky leaves out what of the screen it surely covers.
    void Draw(const SkyLook& look, const CameraView& view, const Matrix4x4& viewProjection, float time,
              const GroundCover* ground = nullptr);
    /// Per strip of the screen (`strips` across, from the left), the height (-1 to 1) below which
    /// every pixel shows `ground`; -1 where that cannot be told.
    static std::vector<float> GroundFloors(const GroundCover& ground, const CameraView& view,
                                           const Matrix4x4& viewProjection, int strips);
    /// A 128 x 128 tiling noise (red channel, 0 to 1) for the scene's surfaces; built for `seed`.
    GLuint NoiseTexture(std::uint32_t seed);
    /// The texels of the noise last asked for, rows from v = 0 up.
    const std::vector<std::uint8_t>& NoiseTexels() const { return current_->texels; }

private:
    // What one seed makes. Two seeds are kept: a scene without a look of its own (seed 1) beside a
    // level's need not rebuild them at every switch.
    struct Textures {
        GLuint noise = 0, hills = 0, clouds = 0;
        std::vector<std::uint8_t> texels;
        std::uint32_t seed = 0;
        bool built = false;
        std::uint64_t used = 0;
        // Each sample's highest hill, and the highest of all, as sines of their elevation.
        std::vector<float> hillTops;
        float highestHill = 1;
        // The nearest layer's ridge at each sample, and its lowest and highest.
        std::vector<float> nearRidges;
        float lowestNear = 0, highestNear = 1;
    };
    static void Build(Textures& made, std::uint32_t seed);
    // The program `build`, linked on first use.
    GLuint Program(int build);
    // `count` corners of the sky's parts from `first`, by the program `build`.
    void DrawPart(int build, const SkyLook& look, const CameraView& view, const Matrix4x4& inverse,
                  float time, GLint first, GLsizei count);

public:
    static constexpr int kUniformCount = 15;

private:
    enum { kNightBuild = 1, kAboveHillsBuild = 2, kNearHillsBuild = 4, kPrograms = 5 };
    // By day and by night, each with and without the hills; the nearest hills alone; and where each
    // keeps its uniforms.
    GLuint programs_[kPrograms] = {};
    GLint uniforms_[kPrograms][kUniformCount] = {};
    // The sky's parts on the screen this frame, two coordinates a corner.
    std::vector<float> corners_;
    GLuint vao_ = 0, vbo_ = 0;
    Textures slots_[2];
    Textures* current_ = &slots_[0];
    std::uint64_t uses_ = 0;
};

}  // namespace engine
