#pragma once

#include <memory>

#include "platform/ui/Sprite.h"

namespace content {

/// White shapes with soft edges for on-screen controls and markers, tinted by their images; made once
/// and shared.
namespace ShapeSprites {

/// A filled circle.
std::shared_ptr<const engine::Sprite> Disc();
/// A circle's outline, a tenth of its radius thick, over a faint fill.
std::shared_ptr<const engine::Sprite> Ring();
/// A triangle pointing along +x.
std::shared_ptr<const engine::Sprite> Pointer();

}  // namespace ShapeSprites
}  // namespace content
