/*
 * Picks a detail level from recent frame times, or holds a pinned one. AddFrame gathers times
 * until the window is full, then compares their median with the budget and lets Step move one
 * level and empty the window.
 */
#include "platform/render/DetailBudget.h"

#include <algorithm>

namespace engine {
namespace {

constexpr const char* kNames[DetailBudget::kLevels] = {"full", "still", "near", "low"};

}  // namespace

std::optional<DetailBudget::Level> DetailBudget::LevelNamed(std::string_view name) {
    for (int i = 0; i < kLevels; ++i)
        if (name == kNames[i]) return static_cast<Level>(i);
    return std::nullopt;
}

const char* DetailBudget::Name(Level level) {
    return kNames[std::clamp(static_cast<int>(level), 0, kLevels - 1)];
}

void DetailBudget::Pin(Level level) {
    level_ = level;
    pinned_ = true;
    frames_.clear();
}

void DetailBudget::Follow() {
    pinned_ = false;
    frames_.clear();
}

void DetailBudget::AddFrame(double milliseconds, double now) {
    if (pinned_) return;
    frames_.push_back(milliseconds);
    const auto size = static_cast<std::size_t>(std::max(window, 1));
    if (frames_.size() > size) frames_.erase(frames_.begin(), frames_.end() - static_cast<long>(size));
    if (frames_.size() < size) return;
    std::vector<double> sorted = frames_;
    // The upper middle for an even count: index 15 of 30. Sorting works on a copy because frames_
    // must stay in arrival order for dropping the oldest.
    auto middle = sorted.begin() + static_cast<long>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const double median = *middle, since = now - lastStep_;
    // The first step down needs no wait. With the defaults, medians from 4.8 to 8 ms change
    // nothing.
    if (median > budgetMilliseconds && level_ != Level::Low && (!stepped_ || since >= secondsBeforeStepDown))
        Step(+1, now, median);
    else if (median < budgetMilliseconds * stepUpBelow && level_ != Level::Full &&
             since >= secondsBeforeStepUp)
        Step(-1, now, median);
}

void DetailBudget::Step(int by, double now, double median) {
    level_ = static_cast<Level>(static_cast<int>(level_) + by);
    lastStep_ = now;
    stepped_ = true;
    steppedAt_ = median;
    frames_.clear();
}

}  // namespace engine
