#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture2D.h"

namespace engine {

/// A picture: a rectangle of a texture (in texture pixels, origin bottom-left) with a pivot and a
/// pixels-per-unit density. Shared, immutable; images and configuration records hold it by
/// `std::shared_ptr<const Sprite>`.
class Sprite {
public:
    /// A rectangle reaching outside the texture is clipped to it (logging an error). `pivot` is a
    /// fraction of the rectangle; a density of 0 or less becomes 100.
    static std::shared_ptr<const Sprite> Create(std::string name, std::shared_ptr<const Texture2D> texture,
                                                Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = 100.0f);
    /// The whole texture.
    static std::shared_ptr<const Sprite> Create(std::string name, std::shared_ptr<const Texture2D> texture);

    const std::string& name() const { return name_; }
    const std::shared_ptr<const Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// The rectangle as fractions of the texture (texture coordinates).
    Rect uvRect() const;
    /// Width over height; 1 for an empty rectangle.
    float aspect() const { return rect_.height > 0 ? rect_.width / rect_.height : 1.0f; }

private:
    Sprite() = default;

    std::string name_;
    std::shared_ptr<const Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
