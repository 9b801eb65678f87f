/*
 * Creates the interface pieces that the scene builders assemble. Each function makes an object,
 * adds its components and returns the part callers go on to configure. Nothing is remembered
 * between calls; the new object hangs under the parent it was given, or stands alone in the case
 * of Canvas.
 */
#include "content/older_framework/Widgets.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace content::older_framework::widgets {
namespace {

void PlaceCentred(engine::GameObject& object, engine::Vector2 position, engine::Vector2 size) {
    // y grows upwards: {0, -500} lands 500 below the parent's centre.
    engine::RectTransform::Require(object).Place({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

}  // namespace

engine::GameObject* Canvas(const std::string& name, int sortingOrder) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    object->AddComponent<engine::CanvasScaler>();
    return object;
}

engine::GameObject* Screen(const std::string& name, engine::Transform& parent, engine::CanvasGroup** group) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    engine::RectTransform::Require(*object).Stretch();
    auto* made = object->AddComponent<engine::CanvasGroup>();
    // The pointer is optional: the finish screens leave it null.
    if (group) *group = made;
    // Switched off only once complete; whatever callers add below stays hidden with it.
    object->SetActive(false);
    return object;
}

engine::Image* Panel(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                     engine::Vector2 size, engine::Color color) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    PlaceCentred(*object, position, size);
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    // Decoration lets the pointer through; a caller that wants a panel to block, such as a loading
    // backdrop, turns this on again.
    image->raycastTarget = false;
    return image;
}

engine::Image* Bar(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color) {
    // The backing comes first so that it is drawn beneath the fill. It keeps the full width while
    // the fill shrinks, and callers get only the fill.
    Panel(name + "Back", parent, position, size, engine::Color{0.15f, 0.15f, 0.15f, 0.8f});
    engine::Image* fill = Panel(name, parent, position, size, color);
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    return fill;
}

engine::Text* Label(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                    engine::Vector2 size, const std::string& text, float fontSize) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    PlaceCentred(*object, position, size);
    auto* label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

engine::Button* Button(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                       engine::Vector2 size, const std::string& caption) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    PlaceCentred(*object, position, size);
    object->AddComponent<engine::Image>()->color = engine::Color{0.95f, 0.75f, 0.2f, 1};
    auto* button = object->AddComponent<engine::Button>();
    // Same size as the button and centred on it. The font stays at 56 whatever the size, so a long
    // caption needs a wide button.
    Label("Caption", object->transform(), {0, 0}, size, caption, 56);
    return button;
}

}  // namespace content::older_framework::widgets
