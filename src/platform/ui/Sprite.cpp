/*
 * Builds immutable sprites and converts their pixel rectangle to texture coordinates. Both
 * factories end in the longer one, which fits the rectangle to the texture before anything is
 * stored.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

std::shared_ptr<const Sprite> Sprite::Create(std::string name, std::shared_ptr<const Texture2D> texture,
                                             Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    if (texture) {
        Rect bounds{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        if (!bounds.Encloses(rect)) {
            Log::Error("Sprite '" + name + "': rectangle outside texture '" + texture->name() + "', clipped");
            Vector2 min = glm::clamp(rect.min(), bounds.min(), bounds.max());
            // The lower bound is the clamped min, so a rectangle wholly outside collapses instead
            // of turning negative: x from 70 to 90 on a 64-pixel texture gives 64 to 64.
            Vector2 max = glm::clamp(rect.max(), min, bounds.max());
            rect = Rect::MinMax(min, max);
        }
    }
    sprite->name_ = std::move(name);
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::Create(std::string name, std::shared_ptr<const Texture2D> texture) {
    Rect whole = texture
                     ? Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}
                     : Rect{};
    // The size was read above, before the texture is moved away here.
    return Create(std::move(name), std::move(texture), whole);
}

Rect Sprite::uvRect() const {
    if (!texture_) return {0, 0, 1, 1};
    float w = static_cast<float>(texture_->width());
    float h = static_cast<float>(texture_->height());
    // On a 64-pixel-wide texture, x 16 and width 32 give 0.25 and 0.5.
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
