#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

class Health;

/// The health each archer loses, as a number ("-1") that rises from where it was struck and fades.
/// Lives on a canvas whose units are screen pixels.
class DamageNumbers final : public engine::Behaviour {
public:
    struct Target {
        engine::Ref<::Health> health;
        /// The number starts over this point, `height` up.
        engine::Ref<engine::Transform> anchor;
        float height = 1.3f;
    };

    // Authored.
    std::vector<Target> _targets;
    float _lifetime = 1.2f;
    /// How far a number rises over its life, in pixels.
    float _rise = 120;
    float _fontSize = 64;
    engine::Color _color{1, 0.9f, 0.3f, 1};

    /// The numbers on screen now (their bright faces).
    std::vector<engine::Text*> Shown() const;

    void Start() override;
    void LateUpdate() override;

private:
    void Spawn(const Target& target, float lost);

    struct Number {
        engine::Ref<engine::Text> text;
        engine::Ref<engine::Text> shadow;  // on the number's root object
        engine::Vector2 start{0};
        float age = 0;
    };
    std::vector<Number> _numbers;
    std::vector<float> _lastHP;
};
