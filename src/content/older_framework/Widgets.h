#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

/// Small builders for the framework's screens. Sizes are canvas units of the 1080 x 1920 reference
/// layout; positions are offsets from the parent's centre.
namespace content::older_framework::widgets {

/// A root screen-space canvas at `sortingOrder`.
engine::GameObject* Canvas(const std::string& name, int sortingOrder);
/// A full-size screen under `parent` with its own canvas group, inactive until shown.
engine::GameObject* Screen(const std::string& name, engine::Transform& parent,
                           engine::CanvasGroup** group = nullptr);
/// A plain coloured rectangle.
engine::Image* Panel(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                     engine::Vector2 size, engine::Color color);
/// A bar that fills from the left.
engine::Image* Bar(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color);
engine::Text* Label(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                    engine::Vector2 size, const std::string& text, float fontSize = 48);
/// A coloured rectangle with a caption that can be pressed.
engine::Button* Button(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                       engine::Vector2 size, const std::string& caption);

}  // namespace content::older_framework::widgets
