#pragma once

#include <string_view>

namespace engine {

/// Easing curves of tweens and blends: how the fraction of elapsed time maps to the fraction of the
/// change applied. Every curve gives 0 at 0 and 1 at 1; Back and Elastic curves overshoot between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Easing {

/// The easing of tweens that choose none.
inline constexpr Ease kDefault = Ease::OutQuad;

/// The curve at `t`, with `t` clamped to [0, 1].
float Evaluate(Ease ease, float t);
/// The curve's name as written in code ("OutQuad"), for logs and data files.
std::string_view Name(Ease ease);

}  // namespace Easing
}  // namespace engine
