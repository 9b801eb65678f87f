#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"

/// Small pieces the window layouts are made of. Sizes and positions are canvas units of the windows
/// canvas (see WindowsLayout.h); call them inside a scene or template builder.
namespace content::widgets {

using engine::Color;
using engine::Vector2;

/// The square every window's main content fits in, whatever the screen's shape.
inline constexpr float kSafeSize = 920;

namespace palette {
inline constexpr Color kShade{0.05f, 0.07f, 0.12f, 0.92f};
// Windows that take the whole screen: nothing below shows through.
inline constexpr Color kCover{0.07f, 0.09f, 0.15f, 1};
inline constexpr Color kPanel{0.16f, 0.2f, 0.3f, 0.95f};
inline constexpr Color kButton{0.95f, 0.62f, 0.16f, 1};
inline constexpr Color kGoodButton{0.3f, 0.72f, 0.32f, 1};
inline constexpr Color kDisabledButton{0.45f, 0.45f, 0.48f, 1};
inline constexpr Color kTab{0.28f, 0.42f, 0.7f, 1};
inline constexpr Color kIdleTab{0.2f, 0.26f, 0.42f, 1};
inline constexpr Color kSelectedTab{0.33f, 0.58f, 1, 1};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kDarkText{0.1f, 0.1f, 0.12f, 1};
inline constexpr Color kHighlight{1, 0.9f, 0.2f, 1};
}  // namespace palette

/// A rectangle anchored at one point of its parent.
engine::RectTransform& Rect(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                            Vector2 position, Vector2 size);
/// A rectangle covering its parent less the insets.
engine::RectTransform& Stretch(const std::string& name, engine::Transform& parent, Vector2 insetMin = {0, 0},
                               Vector2 insetMax = {0, 0});
/// A plain coloured rectangle; it stops the pointer only with `blocksPointer`.
engine::Image& Panel(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                     Vector2 position, Vector2 size, Color color, bool blocksPointer = false);
/// A one-line label (never hit by the pointer).
engine::Text& Label(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size, const std::string& text, float fontSize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    Color color = palette::kText);
/// A label filling its parent less a margin.
engine::Text& FillLabel(const std::string& name, engine::Transform& parent, const std::string& text,
                        float fontSize, float margin = 8,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                        Color color = palette::kText);
/// A coloured button; `label` (may be empty) is a child label named "Label".
engine::Button& TextButton(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                           Vector2 position, Vector2 size, const std::string& label, float fontSize,
                           Color color = palette::kButton);
/// The label of a TextButton.
engine::Text* ButtonLabel(engine::Button& button);

/// Anchor points.
inline constexpr Vector2 kCenter{0.5f, 0.5f};
inline constexpr Vector2 kTop{0.5f, 1};
inline constexpr Vector2 kBottom{0.5f, 0};
inline constexpr Vector2 kTopLeft{0, 1};
inline constexpr Vector2 kTopRight{1, 1};
inline constexpr Vector2 kLeft{0, 0.5f};
inline constexpr Vector2 kRight{1, 0.5f};

}  // namespace content::widgets

#include "platform/ui/CanvasGroup.h"

namespace content::widgets {

/// A full-screen window object with its canvas group and, when `background` is not clear, a
/// background that keeps the pointer from whatever lies below.
template <class W>
W& WindowRoot(const std::string& name, engine::Transform& parent, Color background) {
    engine::RectTransform& rect = Stretch(name, parent);
    rect.gameObject().AddComponent<engine::CanvasGroup>();
    if (background.a > 0) {
        auto* image = rect.gameObject().AddComponent<engine::Image>();
        image->color = background;
    }
    return *rect.gameObject().AddComponent<W>();
}

/// The centred square holding a window's main content.
inline engine::RectTransform& SafeContent(engine::Transform& window) {
    return Rect("Content", window, kCenter, kCenter, {0, 0}, {kSafeSize, kSafeSize});
}

}  // namespace content::widgets
