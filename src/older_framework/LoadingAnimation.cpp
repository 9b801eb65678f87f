/*
 * Builds a ring of dots from a template and runs a fading light around it. Start places the dots
 * and gives each a Time; Update turns Time into opacity, lets it run down, and at a steady
 * interval refills one dot, stepping backwards through the ring.
 */
#include "older_framework/LoadingAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace Orvane {
namespace {

engine::Color White(float alpha) {
    return engine::Color{1, 1, 1, alpha};
}

}  // namespace

void LoadingAnimation::Start() {
    _index = 0;
    _interval = _animationTime * 0.5f;
    if (_dotsCount < 1) return;
    if (!_loadingRoot || !_imageTemplate) {
        engine::Log::Error("LoadingAnimation: the ring needs its root and its dot template");
        return;
    }
    // Eight dots stand 45 degrees apart: the first at (radius, 0), the third, at 90 degrees, at
    // (0, radius).
    float step = 360.0f / static_cast<float>(_dotsCount);
    float angle = 0;
    for (std::int32_t k = 1; k <= _dotsCount; ++k) {
        engine::Image* image = engine::Instantiate(_imageTemplate, _loadingRoot.get());
        if (!image) {
            engine::Log::Error("LoadingAnimation: the dot template has no image");
            return;
        }
        engine::Transform& dot = image->transform();
        dot.SetLocalRotation(engine::Math::AngleAxis(angle, engine::Math::Forward()));
        float radians = angle * engine::Math::kDeg2Rad;
        dot.SetLocalPosition(engine::Vector3(std::cos(radians) * _radius, std::sin(radians) * _radius, 0));
        // Dividing by k makes the ring start as a falling trail: an animation time of 1 gives 1,
        // 0.5, 0.33 and so on.
        float time = _animationTime / static_cast<float>(k);
        image->color = White(time);
        _loadingDots.push_back(LoadingDot{image, time});
        angle += step;
    }
}

void LoadingAnimation::Update() {
    float delta = engine::Time::deltaTime();
    for (LoadingDot& dot : _loadingDots) {
        // The added 0.1 keeps a dot whose Time has run out faintly visible.
        if (dot.Image) dot.Image->color = White(dot.Time / _animationTime + 0.1f);
        dot.Time = std::max(0.0f, dot.Time - _animationSpeed * delta);
    }
    _interval -= delta;
    if (_interval < 0) {
        _interval = _animationTime * 0.5f;
        // Without dots there is nothing to light.
        if (_loadingDots.empty()) return;
        // Counts down and wraps: with eight dots, 0 is followed by 7, then 6. As Start sets 0, the
        // last dot is refilled first.
        _index = _index == 0 ? static_cast<std::int32_t>(_loadingDots.size()) - 1 : _index - 1;
        _loadingDots[static_cast<std::size_t>(_index)].Time = _animationTime;
    }
}

}  // namespace Orvane
