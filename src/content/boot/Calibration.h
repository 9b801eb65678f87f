#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/boot/GameContent.h"
#include "platform/core/Math.h"
#include "platform/host/HeadlessHost.h"

namespace content {

/// What the calibration loop of one level found.
struct CalibrationResult {
    bool finished = false;  // the loop logged its result
    bool found = false;     // at least two shots hit the player
    engine::Vector2 range{0};
    std::string line;  // the loop's result line
};

/// Runs the calibration loop of a level scene on `host`'s runtime, started on its own (with the
/// persistent root, no save) and seeded with `seed` first, so that a run can be repeated exactly.
/// The level scene stays loaded afterwards.
CalibrationResult Calibrate(engine::HeadlessHost& host, engine::Runtime& runtime,
                            const std::shared_ptr<const GameContent>& content, const std::string& scene,
                            std::uint32_t seed);

}  // namespace content
