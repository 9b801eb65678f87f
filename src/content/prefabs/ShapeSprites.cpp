/*
 * Paints white sprites pixel by pixel, with the shape held in the alpha channel alone. Each public
 * function hands `Draw` a distance function on its first call and keeps the result in a static
 * local, so later calls return the same sprite.
 */
#include "content/prefabs/ShapeSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace content::ShapeSprites {
namespace {

constexpr int kSize = 128;

// Coverage in [0, 1] of each pixel by a shape given as a signed distance (pixels, negative inside).
std::shared_ptr<const engine::Sprite> Draw(const std::string& name,
                                           const std::function<float(float, float)>& distance,
                                           const std::function<float(float)>& alphaInside = nullptr) {
    auto texture = engine::Texture2D::Create(name, kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measures from the texture's middle to the pixel's centre, so x runs from -63.5 to
            // 63.5.
            float px = static_cast<float>(x) + 0.5f - kSize / 2.0f,
                  py = static_cast<float>(y) + 0.5f - kSize / 2.0f;
            float d = distance(px, py);
            // Gives a one-pixel soft edge: full at half a pixel inside, 0.5 on the outline, zero
            // at half a pixel outside.
            float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Taking the larger value keeps the fill from dimming or brightening the outline.
            if (alphaInside) alpha = std::max(alpha, alphaInside(std::hypot(px, py)));
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * 255))});
        }
    return engine::Sprite::Create(name, texture);
}

}  // namespace

std::shared_ptr<const engine::Sprite> Disc() {
    // The radius of 63 leaves one pixel of margin, so the soft edge is not cut off by the
    // texture's border.
    static auto sprite = Draw("disc", [](float x, float y) { return std::hypot(x, y) - (kSize / 2.0f - 1); });
    return sprite;
}

std::shared_ptr<const engine::Sprite> Ring() {
    static auto sprite = Draw(
        "ring",
        [](float x, float y) {
            // The band runs from radius 56.7 to 63; the distance is taken from its middle line at
            // 59.85.
            constexpr float kOuter = kSize / 2.0f - 1, kThickness = kOuter / 10;
            return std::abs(std::hypot(x, y) - (kOuter - kThickness / 2)) - kThickness / 2;
        },
        [](float r) { return r < kSize / 2.0f - 2 ? 0.18f : 0.0f; });
    return sprite;
}

std::shared_ptr<const engine::Sprite> Pointer() {
    // The intersection of three half-planes: a triangle with its tip on the right edge.
    static auto sprite = Draw("pointer", [](float x, float y) {
        constexpr float kHalf = kSize / 2.0f - 2;
        float back = -kHalf * 0.6f - x;
        // The half height shrinks from 46.5 at the back edge to 0 at the tip; the factor 0.9
        // roughly turns the vertical gap into distance across the slanted side.
        float upper = (y - kHalf * 0.75f * (kHalf - x) / (1.6f * kHalf)) * 0.9f;
        float lower = (-y - kHalf * 0.75f * (kHalf - x) / (1.6f * kHalf)) * 0.9f;
        return std::max({back, upper, lower});
    });
    return sprite;
}

}  // namespace content::ShapeSprites
