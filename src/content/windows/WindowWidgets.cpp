/*
 * Supplies the building blocks for window layouts. Rect and Stretch create an object and place it,
 * Panel and Label add an image or a text to a Rect, and TextButton combines a Panel, a button, a
 * sound and a FillLabel. The returned references point at components on the new objects, so
 * callers can adjust them afterwards.
 */
#include "content/windows/WindowWidgets.h"

#include "content/sounds/SoundCues.h"

namespace content::widgets {

engine::RectTransform& Rect(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                            Vector2 position, Vector2 size) {
    auto* object = engine::GameObject::Create(name, parent);
    auto& rect = engine::RectTransform::Require(*object);
    rect.Place(anchor, pivot, position, size);
    return rect;
}

// Sizes the object by insets from its parent and not by a fixed size.
engine::RectTransform& Stretch(const std::string& name, engine::Transform& parent, Vector2 insetMin,
                               Vector2 insetMax) {
    auto* object = engine::GameObject::Create(name, parent);
    auto& rect = engine::RectTransform::Require(*object);
    rect.Stretch(insetMin, insetMax);
    return rect;
}

engine::Image& Panel(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                     Vector2 position, Vector2 size, Color color, bool blocksPointer) {
    auto& rect = Rect(name, parent, anchor, pivot, position, size);
    auto* image = rect.gameObject().AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = blocksPointer;
    return *image;
}

engine::Text& Label(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size, const std::string& text, float fontSize,
                    engine::TextAnchor alignment, Color color) {
    auto& rect = Rect(name, parent, anchor, pivot, position, size);
    auto* label = rect.gameObject().AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    // The text takes no pointer, so a press on it can reach the button behind.
    label->raycastTarget = false;
    return *label;
}

// Uses the same margin on all four sides.
engine::Text& FillLabel(const std::string& name, engine::Transform& parent, const std::string& text,
                        float fontSize, float margin, engine::TextAnchor alignment, Color color) {
    auto& rect = Stretch(name, parent, {margin, margin}, {margin, margin});
    auto* label = rect.gameObject().AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    label->raycastTarget = false;
    return *label;
}

engine::Button& TextButton(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                           Vector2 position, Vector2 size, const std::string& label, float fontSize,
                           Color color) {
    // The background must block the pointer, because it is the part of the button that receives
    // presses.
    engine::Image& background = Panel(name, parent, anchor, pivot, position, size, color, true);
    auto* button = background.gameObject().AddComponent<engine::Button>();
    AddButtonSound(background.gameObject());
    // An empty caption makes no child at all, which lets callers lay out their own texts.
    if (!label.empty()) FillLabel("Label", background.transform(), label, fontSize);
    return *button;
}

// Looks for the child that TextButton names "Label", so renaming it there breaks this lookup.
// Gives null for a button made with an empty caption.
engine::Text* ButtonLabel(engine::Button& button) {
    engine::Transform* label = button.transform().Find("Label");
    return label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
}

}  // namespace content::widgets
