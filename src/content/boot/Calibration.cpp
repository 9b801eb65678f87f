/*
 * Plays one level in calibration mode without a screen until the game logs a hit line, then reads
 * the measured range from the level's controller. Preferences are opened in memory and the build
 * list is set before the scene loads, and the result keeps its defaults if the load fails.
 */
#include "content/boot/Calibration.h"

#include <limits>

#include "content/boot/BuildList.h"
#include "duel/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/store/Preferences.h"

namespace content {

CalibrationResult Calibrate(engine::HeadlessHost& host, engine::Runtime& runtime,
                            const std::shared_ptr<const GameContent>& content, const std::string& scene,
                            std::uint32_t seed) {
    CalibrationResult result;
    engine::Preferences::OpenInMemory(runtime);
    runtime.SetBuildList(BuildList(content, {.startScene = scene, .calibrate = true}));
    std::vector<std::string> errors;
    {
        engine::LogCapture log;
        // Seeded before the load, so that random draws made while the scene is built repeat as
        // well.
        engine::Random::Seed(seed);
        if (!runtime.LoadSceneNow(runtime.BuildIndexOf(scene))) return result;
        const std::string marker = "Enemy hit player with angles";
        auto logged = [&] {
            for (const std::string& line : log.lines)
                if (line.find(marker) != std::string::npos) {
                    result.line = line;
                    return true;
                }
            return false;
        };
        // The sweep runs at five times the game's speed: a few hundred shots fit in this.
        result.finished = host.RunUntil(logged, 3600);
        // Copied out because the capture ends with this block, and the errors are logged again
        // after it.
        errors = log.errors;
    }
    for (const std::string& error : errors)
        engine::Log::Error(error);
    auto* controller = engine::FindObjectOfType<LevelController>();
    if (!result.finished || !controller) return result;
    result.range = controller->CalibrationResult();
    // A bound still at its float extreme counts as unset, and one unset bound is enough to leave
    // `found` false.
    result.found = result.range.x != std::numeric_limits<float>::lowest() &&
                   result.range.y != std::numeric_limits<float>::max();
    return result;
}

}  // namespace content
