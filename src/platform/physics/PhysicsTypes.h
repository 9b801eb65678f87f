#pragma once

#include <cstdint>

namespace engine {

/// How AddForce and AddTorque values are read. Force and Acceleration act over the next step
/// (velocity changes by value x step / mass, or value x step); Impulse and VelocityChange act at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Axes a rigid body may not move along or turn about (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};

inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
inline bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) != RigidbodyConstraints::None;
}

/// How the renderer smooths a body between physics steps. Stored for the renderer; the simulation
/// itself does not depend on it.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

/// Discrete tests overlaps once per step. Continuous also sweeps the body's motion within the step,
/// so that fast thin bodies (arrows) do not pass through thin walls.
enum class CollisionDetectionMode { Discrete, Continuous };

}  // namespace engine
