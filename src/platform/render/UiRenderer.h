#pragma once

#include <memory>

namespace engine {

class Font;

/// Draws the user-interface canvases on OpenGL ES 3 over whatever the bound framebuffer holds (the 3D
/// scene): every active root canvas in sort order, each canvas's graphics in draw order, at their
/// screen rectangles in an orthographic projection of the Screen's pixels with the origin at the
/// bottom-left (as the event system sees them). Images show their colour or sprite with fills; texts
/// are set with `font`. Sprite textures are uploaded once per texture and again when their version
/// changes. Needs a current GL ES 3 context from construction to destruction.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Brings the canvases' layouts up to date and draws them into the bound framebuffer of `width` x
    /// `height` pixels (normally the Screen's size; the canvases are stretched over it otherwise).
    void Draw(int width, int height);
    /// Whether an opaque flat image (no sprite, alpha 1, not turned) covers the whole screen: the
    /// scene under the canvases is not seen and need not be drawn. Draw starts at the last such image
    /// (what comes before it is hidden) and clears the framebuffer first.
    bool HidesScene();
    /// Drops every uploaded texture; they are uploaded again when next drawn.
    void ReleaseTextures();

    /// The font texts are set in; Font::Default() to begin with. Without one, texts are not drawn.
    std::shared_ptr<Font> font;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
