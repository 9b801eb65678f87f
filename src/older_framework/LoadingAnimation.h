#pragma once

#include <cstdint>
#include <vector>

#include "older_framework/LoadingDot.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace Orvane {

/// A ring of dots in which one lit dot travels round against the order the dots were made in, each
/// dot fading behind it.
class LoadingAnimation : public engine::Behaviour {
public:
    // Authored
    engine::Ref<engine::Transform> _loadingRoot;
    engine::Prefab<engine::Image> _imageTemplate;
    /// In the root's local units.
    float _radius = 0;
    std::int32_t _dotsCount = 0;
    /// Seconds a dot stays lit.
    float _animationTime = 0.2f;
    /// Per second, how fast a dot's time runs down.
    float _animationSpeed = 0.2f;

    const std::vector<LoadingDot>& Dots() const { return _loadingDots; }
    /// The dot lit last.
    std::int32_t Index() const { return _index; }

    void Start() override;
    void Update() override;

private:
    std::vector<LoadingDot> _loadingDots;
    std::int32_t _index = 0;
    float _interval = 0;
};

}  // namespace Orvane
