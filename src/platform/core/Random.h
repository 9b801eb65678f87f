#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The one seedable generator of the program. Tests and headless tools seed it for reproducible runs.
class Random {
public:
    static void Seed(std::uint32_t seed);
    /// The seed last given to Seed (5489 before any): for generators of their own that follow the run's
    /// seed without drawing from this one.
    static std::uint32_t LastSeed();
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1].
    static float Value();

private:
    static std::mt19937& Engine();
};

}  // namespace engine
