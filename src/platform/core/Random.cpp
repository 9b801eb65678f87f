#include "platform/core/Random.h"

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(5489u);
    return engine;
}

namespace {
std::uint32_t lastSeed = 5489u;
}  // namespace

void Random::Seed(std::uint32_t seed) {
    lastSeed = seed;
    Engine().seed(seed);
}

std::uint32_t Random::LastSeed() {
    return lastSeed;
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // Draw on a 24-bit lattice so both ends are reachable and the result never leaves the range.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uint32_t step = Engine()() % (kSteps + 1);
    float t = static_cast<float>(step) / static_cast<float>(kSteps);
    float value = min + (max - min) * t;
    return value > max ? max : (value < min ? min : value);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw uniform for spans that do not divide 2^32.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do
        draw = Engine()();
    while (draw >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace engine
