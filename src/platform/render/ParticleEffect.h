#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// The looks content picks from for the visual-effect templates.
enum class ParticleKind { Explosion, PoisonCloud, Blood, StunStars, Vines, Ice, Fire, ElectricSparks };

/// How one particle is drawn: a camera-facing quad with a soft outline of this shape. Streaks stretch
/// along their velocity.
enum class ParticleShape { Glow, Star, Streak, Shard, Leaf };

/// What an effect emits and how its particles move. Times in seconds, distances in metres, angles in
/// degrees; directions are in the effect's local space.
struct ParticleSettings {
    /// One emission cycle; a looping effect starts the next cycle (with its burst) when it ends.
    float duration = 1;
    bool looping = false;
    /// Particles at the start of each cycle, and per second during it.
    int burstCount = 10;
    float rate = 0;
    float lifetime = 1;
    /// Each particle's lifetime, speed and size vary by up to this fraction either way.
    float variation = 0.2f;
    float startSpeed = 2;
    /// Particles leave along `direction`, within a cone of this half-angle (180: every direction).
    Vector3 direction{0, 1, 0};
    float spreadAngle = 180;
    /// Particles start anywhere inside a sphere of this radius around the effect, or on the horizontal
    /// circle of this radius with `spawnOnRing`.
    float spawnRadius = 0;
    bool spawnOnRing = false;
    /// Acceleration in world space, e.g. (0, -9.81, 0) for falling drops; upwards for smoke and flames.
    Vector3 gravity{0, 0, 0};
    /// Fraction of the velocity lost per second.
    float drag = 0;
    /// Particles circle the effect's up axis at this many degrees per second.
    float orbitSpeed = 0;
    float startSize = 0.2f;
    float endSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    ParticleShape shape = ParticleShape::Glow;
    /// Adds light instead of covering what is behind (fire, sparks).
    bool additive = false;
    int maxParticles = 256;
    /// Particles stay where they were emitted while the effect moves; off, they move with it.
    bool simulateInWorldSpace = true;
};

/// One live particle, in world space (or the effect's local space when it does not simulate in world
/// space).
struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float sizeScale = 1;
};

/// A particle effect simulated on the CPU every frame from scaled time and drawn by the renderer as
/// camera-facing billboards. Deterministic: the same seed and time steps give the same particles.
class ParticleEffect : public Behaviour {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(ParticleKind kind) : settings(Preset(kind)) {}

    // Authored
    ParticleSettings settings;
    /// 0 takes a seed from the instance id: effects differ from each other yet replay the same.
    std::uint32_t seed = 0;
    /// Plays at the first update after the component is enabled (so that it emits from where its
    /// builder put the object).
    bool playOnAwake = true;

    /// The settings of a ready-made look.
    static ParticleSettings Preset(ParticleKind kind);

    /// Starts from the beginning: clears the particles, reseeds and emits the first burst.
    void Play();
    /// Stops emitting; live particles fade out over their lifetime unless `clear` is set.
    void Stop(bool clear = false);
    bool isEmitting() const { return emitting_ || playPending_; }
    /// Emitting, or particles still alive.
    bool isPlaying() const { return isEmitting() || !particles_.empty(); }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }

    /// Advances the effect by `seconds`: moves, ages and removes particles, then emits new ones.
    void Simulate(float seconds);

    const std::vector<Particle>& particles() const { return particles_; }
    /// A particle's colour and size now, between the start and end values by its age.
    Color ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;
    /// A particle's position in world space.
    Vector3 WorldPosition(const Particle& particle) const;

    void OnEnable() override;
    void Update() override;

private:
    float Uniform();
    float Vary();
    void Emit(int count);

    std::vector<Particle> particles_;
    std::mt19937 generator_;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool emitting_ = false;
    bool playPending_ = false;
};

}  // namespace engine
