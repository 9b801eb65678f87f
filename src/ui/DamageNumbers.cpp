/*
 * Turns drops in health into short-lived text objects. Start remembers each target's health and
 * subscribes to its changes; a drop makes Spawn project the target's anchor to the screen and
 * build a two-layer label there. LateUpdate then ages, lifts and fades the labels and destroys
 * each at the end of its life.
 */
#include "ui/DamageNumbers.h"

#include <cmath>

#include "duel/Health.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

std::vector<engine::Text*> DamageNumbers::Shown() const {
    std::vector<engine::Text*> shown;
    for (const Number& n : _numbers)
        if (engine::Text* text = n.text.get()) shown.push_back(text);
    return shown;
}

void DamageNumbers::Start() {
    _lastHP.clear();
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        ::Health* health = _targets[i].health.get();
        // A missing health still takes a slot, because _lastHP is read with the index of _targets.
        _lastHP.push_back(health ? health->_currHP : 0);
        if (!health) continue;
        // The handler keeps the index, not the target, so _targets must not be reordered or
        // shortened after Start.
        health->eventOnHPChanged.Subscribe(this, [this, i] {
            ::Health* h = _targets[i].health.get();
            if (!h) return;
            float lost = _lastHP[i] - h->_currHP;
            // Updated on healing too, so the next loss counts from the healed value: 3 to 2 shows
            // "-1", back to 3 shows nothing.
            _lastHP[i] = h->_currHP;
            if (lost > 0) Spawn(_targets[i], lost);
        });
    }
}

void DamageNumbers::Spawn(const Target& target, float lost) {
    engine::Transform* anchor = target.anchor.get();
    engine::Camera* camera = engine::Camera::main();
    // Without an anchor or a camera the loss is not shown, but the handler has already recorded
    // the new health.
    if (!anchor || !camera) return;
    engine::Vector2 at;
    engine::Vector3 point = anchor->position() + engine::Vector3(0, target.height, 0);
    if (!engine::CameraView::Of(camera).ToScreen(point, engine::Screen::width(), engine::Screen::height(),
                                                 at))
        return;
    engine::GameObject* object = engine::GameObject::Create("DamageNumber", transform());
    auto& rect = engine::RectTransform::Require(*object);
    rect.Place({0, 0}, {0.5f, 0.5f}, at, {_fontSize * 4, _fontSize * 1.4f});
    std::string label = "-" + engine::NumberText::FormatFixed(lost, 0);
    // A dark copy under the number keeps it readable on grass and on sky.
    auto* shadow = object->AddComponent<engine::Text>();
    shadow->text = label;
    shadow->fontSize = _fontSize;
    shadow->alignment = engine::TextAnchor::MiddleCenter;
    shadow->color = {0.08f, 0.06f, 0.05f, 0.8f};
    engine::GameObject* faceObject = engine::GameObject::Create("Face", object->transform());
    auto& faceRect = engine::RectTransform::Require(*faceObject);
    faceRect.Stretch();
    // At font size 64 the face sits 4 pixels left of and above the shadow; as a child of its
    // object it rises with it.
    faceRect.SetAnchoredPosition({-_fontSize / 16, _fontSize / 16});
    auto* text = faceObject->AddComponent<engine::Text>();
    text->text = label;
    text->fontSize = _fontSize;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = _color;
    _numbers.push_back({text, shadow, at, 0});
}

void DamageNumbers::LateUpdate() {
    float dt = engine::Time::deltaTime();
    for (Number& n : _numbers) {
        engine::Text* text = n.text.get();
        if (!text) continue;
        n.age += dt;
        float t = std::min(n.age / std::max(_lifetime, 0.01f), 1.0f);
        // The fade starts slowly: half way through the life t is 0.5 and the factor is still 0.75.
        float fade = 1 - t * t;
        text->color.a = _color.a * fade;
        if (engine::Text* shadow = n.shadow.get()) {
            shadow->rectTransform().SetAnchoredPosition(n.start + engine::Vector2(0, _rise * t));
            shadow->color.a = 0.8f * fade;
            // The shadow sits on the root object, so the face below it is destroyed along with it.
            if (t >= 1) engine::Destroy(&shadow->gameObject());
        }
        // Marks the entry for the erase below; erasing here would disturb the loop over the same
        // vector.
        if (t >= 1) n.text = nullptr;
    }
    std::erase_if(_numbers, [](const Number& n) { return !n.text; });
}
