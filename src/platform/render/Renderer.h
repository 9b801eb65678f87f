#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Camera;
class Runtime;

/// Where the scene is seen from, in the game's frame (y up, z forward). Vertical field of view in
/// degrees.
struct CameraView {
    Vector3 position{0, 1, -10};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    float nearClip = 0.1f;
    float farClip = 500;

    /// What `camera` sees (its placement and lens); the defaults above without a camera.
    static CameraView Of(const Camera* camera);
    /// View-projection matrix for GL clip space (z mirrored: our frame is left-handed).
    Matrix4x4 ViewProjection(float aspect) const;
    /// Where `world` lands on a screen of `width` x `height` pixels, from its bottom-left corner; false
    /// when it is behind the camera (then `pixel` is left alone). Points off the screen land outside it.
    bool ToScreen(Vector3 world, int width, int height, Vector2& pixel) const;
};

/// An RGBA8 picture read back from a framebuffer, rows from the top. (Not the UI's Image component.)
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Color At(int x, int y) const;
    /// Writes a PNG; false (and an error logged) when the file cannot be written.
    bool SavePng(const std::filesystem::path& path) const;
    /// As above; `error` says why it failed. A file that could not be written whole is removed.
    bool SavePng(const std::filesystem::path& path, std::string& error) const;
};

/// Draws the current runtime's visible renderers with a forward pass on OpenGL ES 3. Needs a current
/// GL ES 3 context (a window's, or an OffscreenSurface's) from construction to destruction.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws sky, meshes, lines and particle effects of every active, enabled renderer of the loaded scenes
    /// into the bound framebuffer of `width` x `height` pixels.
    void DrawScene(const CameraView& view, int width, int height);
    /// Reads back the bound framebuffer.
    Picture ReadPixels(int width, int height) const;

    Color skyTop{0.45f, 0.68f, 0.95f, 1};
    Color skyHorizon{0.85f, 0.92f, 1.0f, 1};
    Vector3 lightDirection{0.4f, -0.8f, 0.45f};

    /// View-projection matrix for GL clip space (z mirrored: our frame is left-handed).
    static Matrix4x4 ViewProjection(const CameraView& view, float aspect);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A GL ES 3 context without any window (EGL on Mesa's surfaceless platform) and a framebuffer of a
/// fixed size to draw into: screenshots and headless rendering.
class OffscreenSurface {
public:
    /// Returns nullptr (and logs why) when no GL ES 3 context can be had on this machine.
    static std::unique_ptr<OffscreenSurface> Create(int width, int height);
    ~OffscreenSurface();

    int width() const { return width_; }
    int height() const { return height_; }
    /// Makes the context current and binds the framebuffer.
    void Bind();

private:
    OffscreenSurface() = default;
    struct State;
    std::unique_ptr<State> state_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
