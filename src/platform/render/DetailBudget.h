#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"

namespace engine {

/// How much of a scene's decoration is drawn. Following the frames (the default), it steps down one
/// level when the median of the last `window` frames stays over `budgetMilliseconds`, and back up one
/// when the median stays well under it; pinned, it keeps its level whatever the frames take. The
/// scene's own content decides what each level leaves out (levels only ever leave out looks, never
/// anything the game plays with). Without this service a scene draws everything. Main thread only.
class DetailBudget : public RuntimeService {
public:
    /// From the most to the least drawn.
    enum class Level {
        Full = 0,
        /// Without the motion that is only looks (swaying leaves, birds).
        Still = 1,
        /// Also far props coarser, far small ones gone.
        Near = 2,
        /// Also only the props the scene itself places.
        Low = 3,
    };
    static constexpr int kLevels = 4;

    explicit DetailBudget(Runtime&) {}

    /// "full", "still", "near" or "low".
    static std::optional<Level> LevelNamed(std::string_view name);
    static const char* Name(Level level);

    /// Keeps `level` until Follow().
    void Pin(Level level);
    /// Steps with the frames from the current level on.
    void Follow();
    bool pinned() const { return pinned_; }
    Level level() const { return level_; }
    /// The median frame time, in milliseconds, that made the last step.
    double steppedAt() const { return steppedAt_; }

    /// One frame's draw and present time in milliseconds, finished at `now` (seconds of real time,
    /// rising). Ignored while pinned.
    void AddFrame(double milliseconds, double now);

    double budgetMilliseconds = 8;
    /// Frames whose median decides a step; a step forgets them, so the next one measures the new level.
    int window = 30;
    /// A step up needs the median under this share of the budget: the level above costs more.
    double stepUpBelow = 0.6;
    /// Seconds after a step before the next step down, and before the next step up: the picture
    /// never flickers between two levels.
    double secondsBeforeStepDown = 1.5;
    double secondsBeforeStepUp = 5;

private:
    void Step(int by, double now, double median);

    Level level_ = Level::Full;
    bool pinned_ = false;
    std::vector<double> frames_;
    double lastStep_ = 0;
    bool stepped_ = false;
    double steppedAt_ = 0;
};

}  // namespace engine
