/*
 * Emits, moves and ages the particles of one effect, and works out the colour, size and world
 * position to draw them with. OnEnable only marks a start; the next Update turns it into Play,
 * which reseeds and emits the first burst, and then passes the frame's time to Simulate. Simulate
 * moves and removes old particles before it adds new ones through Emit. Random values come from
 * one generator in a fixed order, so adding, removing or reordering a draw changes what a given
 * seed produces.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Rotation about local y by `degrees`.
Vector3 AroundUp(Vector3 v, float degrees) {
    // A positive angle turns +z towards +x: 90 degrees takes (0, 0, 1) to (1, 0, 0).
    float a = degrees * Math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

}  // namespace

// Each case starts from the defaults of ParticleSettings and sets only what differs, so changing a
// default also changes the presets that leave it alone. Explosion, for example, sets no
// spreadAngle and so flies out in every direction by the default of 180.
ParticleSettings ParticleEffect::Preset(ParticleKind kind) {
    ParticleSettings s;
    switch (kind) {
        case ParticleKind::Explosion:
            s.duration = 0.6f;
            s.burstCount = 70;
            s.lifetime = 0.8f;
            s.startSpeed = 6;
            s.drag = 2.5f;
            s.gravity = {0, 1.0f, 0};
            s.startSize = 0.5f;
            s.endSize = 1.6f;
            s.startColor = {1, 0.85f, 0.35f, 1};
            s.endColor = {0.45f, 0.12f, 0.04f, 0};
            s.additive = true;
            break;
        case ParticleKind::PoisonCloud:
            s.looping = true;
            s.duration = 2;
            s.burstCount = 12;
            s.rate = 25;
            s.lifetime = 1.8f;
            s.startSpeed = 0.4f;
            s.spawnRadius = 0.6f;
            s.gravity = {0, 0.25f, 0};
            s.drag = 0.5f;
            s.startSize = 0.5f;
            s.endSize = 1.1f;
            s.startColor = {0.45f, 0.85f, 0.2f, 0.55f};
            s.endColor = {0.3f, 0.6f, 0.1f, 0};
            break;
        case ParticleKind::Blood:
            s.duration = 0.3f;
            s.burstCount = 40;
            s.lifetime = 0.8f;
            s.startSpeed = 3.5f;
            s.spreadAngle = 60;
            s.gravity = {0, -9.81f, 0};
            s.drag = 0.5f;
            s.startSize = 0.16f;
            s.endSize = 0.08f;
            s.startColor = {0.75f, 0.02f, 0.05f, 1};
            s.endColor = {0.35f, 0, 0, 0.2f};
            break;
        case ParticleKind::StunStars:
            s.looping = true;
            s.duration = 1;
            s.burstCount = 4;
            s.rate = 6;
            s.lifetime = 1.0f;
            s.variation = 0.1f;
            // With no speed of their own, the stars move only by orbitSpeed round the ring they
            // start on.
            s.startSpeed = 0;
            s.spawnRadius = 0.35f;
            s.spawnOnRing = true;
            s.orbitSpeed = 220;
            s.startSize = 0.18f;
            s.endSize = 0.1f;
            s.startColor = {1, 0.95f, 0.3f, 1};
            s.endColor = {1, 0.8f, 0.1f, 0.2f};
            s.shape = ParticleShape::Star;
            s.simulateInWorldSpace = false;
            break;
        case ParticleKind::Vines:
            s.looping = true;
            s.duration = 1.5f;
            s.burstCount = 10;
            s.rate = 30;
            s.lifetime = 1.2f;
            s.startSpeed = 0.8f;
            s.spreadAngle = 15;
            s.spawnRadius = 0.5f;
            s.spawnOnRing = true;
            s.drag = 0.8f;
            s.orbitSpeed = 60;
            s.startSize = 0.12f;
            s.endSize = 0.22f;
            s.startColor = {0.2f, 0.65f, 0.15f, 1};
            s.endColor = {0.1f, 0.4f, 0.05f, 0};
            s.shape = ParticleShape::Leaf;
            break;
        case ParticleKind::Ice:
            s.duration = 0.5f;
            s.burstCount = 40;
            s.lifetime = 1.0f;
            s.startSpeed = 3;
            s.gravity = {0, -6, 0};
            s.drag = 1.5f;
            s.startSize = 0.18f;
            s.endSize = 0.06f;
            s.startColor = {0.75f, 0.92f, 1, 1};
            s.endColor = {0.5f, 0.8f, 1, 0};
            s.shape = ParticleShape::Shard;
            break;
        case ParticleKind::Fire:
            s.looping = true;
            s.duration = 1;
            // Overrides the default burst of 10, which would otherwise make the flame pulse at the
            // start of each cycle.
            s.burstCount = 0;
            s.rate = 40;
            s.lifetime = 0.8f;
            s.startSpeed = 0.8f;
            s.spreadAngle = 20;
            s.spawnRadius = 0.25f;
            s.gravity = {0, 1.5f, 0};
            s.drag = 1;
            s.startSize = 0.45f;
            s.endSize = 0.1f;
            s.startColor = {1, 0.75f, 0.2f, 1};
            s.endColor = {0.9f, 0.15f, 0.02f, 0};
            s.additive = true;
            break;
        case ParticleKind::ElectricSparks:
            s.looping = true;
            // No rate is set, so the sparks come from the bursts alone: 8 every 0.25 s, or 32 a
            // second.
            s.duration = 0.25f;
            s.burstCount = 8;
            s.lifetime = 0.25f;
            s.startSpeed = 7;
            s.drag = 4;
            s.startSize = 0.06f;
            s.endSize = 0.02f;
            s.startColor = {0.75f, 0.88f, 1, 1};
            s.endColor = {0.4f, 0.5f, 1, 0};
            s.shape = ParticleShape::Streak;
            s.additive = true;
            break;
    }
    return s;
}

// The top 24 of the generator's 32 bits fit a float exactly, so the result lies in [0, 1) and
// rounding cannot bring it up to 1.
float ParticleEffect::Uniform() {
    // Spelled out rather than a standard distribution, whose results differ between libraries.
    return static_cast<float>(generator_() >> 8) * (1.0f / 16777216.0f);
}

// A factor around 1: a variation of 0.2 gives values from 0.8 up to 1.2.
float ParticleEffect::Vary() {
    return 1.0f + settings.variation * (2.0f * Uniform() - 1.0f);
}

void ParticleEffect::Play() {
    playPending_ = false;
    particles_.clear();
    std::uint32_t s = seed ? seed : static_cast<std::uint32_t>(GetInstanceID() * 2654435761u + 1);
    generator_.seed(s);
    cycleTime_ = 0;
    emitDebt_ = 0;
    emitting_ = true;
    Emit(settings.burstCount);
}

// Also cancels a start that is still pending. Particles left alive keep moving, as Simulate
// handles them before it looks at emitting_.
void ParticleEffect::Stop(bool clear) {
    emitting_ = playPending_ = false;
    if (clear) particles_.clear();
}

void ParticleEffect::Emit(int count) {
    const ParticleSettings& s = settings;
    Vector3 axis = Math::Normalized(s.direction);
    if (axis == Vector3(0)) axis = {0, 1, 0};
    // Any two directions perpendicular to the axis, for the cone.
    Vector3 side =
        Math::Normalized(glm::cross(axis, std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
    Vector3 other = glm::cross(axis, side);
    // At 0 degrees the cosine is 1 and every particle leaves along the axis; at 180 it is -1 and
    // the cap becomes the whole sphere.
    float cosSpread = std::cos(std::clamp(s.spreadAngle, 0.0f, 180.0f) * Math::kDeg2Rad);
    bool world = s.simulateInWorldSpace;
    // Particles over the limit are dropped, not postponed: Simulate has already taken them off
    // emitDebt_.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, s.maxParticles); ++i) {
        Particle p;
        // Uniform over the spherical cap: cos(theta) uniform in [cos(spread), 1].
        float cosTheta = 1.0f - Uniform() * (1.0f - cosSpread);
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = 2 * Math::kPi * Uniform();
        Vector3 dir = axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
        Vector3 offset(0);
        if (s.spawnRadius > 0) {
            float a = 2 * Math::kPi * Uniform();
            if (s.spawnOnRing) {
                offset = Vector3(std::cos(a), 0, std::sin(a)) * s.spawnRadius;
            } else {
                float z = 2 * Uniform() - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
                // Volume grows with the cube of the radius, so the cube root spreads the particles
                // evenly instead of crowding the centre: a draw of 0.125 lands at half the radius.
                offset =
                    Vector3(r * std::cos(a), z, r * std::sin(a)) * (s.spawnRadius * std::cbrt(Uniform()));
            }
        }
        p.velocity = dir * (s.startSpeed * Vary());
        p.position = offset;
        if (world) {
            p.position = transform().TransformPoint(offset);
            p.velocity = transform().TransformDirection(p.velocity);
        }
        // The floor matters when variation is 1 or more, and keeps the division by lifetime in
        // ColorOf and SizeOf valid.
        p.lifetime = std::max(1e-3f, s.lifetime * Vary());
        p.sizeScale = Vary();
        particles_.push_back(p);
    }
}

void ParticleEffect::Simulate(float seconds) {
    if (seconds <= 0) return;
    const ParticleSettings& s = settings;
    bool world = s.simulateInWorldSpace;
    // The setting is a world direction, so particles kept in local space need it turned into
    // theirs.
    Vector3 gravity = world ? s.gravity : transform().InverseTransformDirection(s.gravity);
    Vector3 centre = world ? transform().position() : Vector3(0);
    Vector3 up = world ? transform().up() : Vector3(0, 1, 0);
    // This form stays between 0 and 1 however long the step, so drag slows a particle but cannot
    // reverse it. A drag of 4 over 0.25 s halves the velocity.
    float keep = 1.0f / (1.0f + std::max(0.0f, s.drag) * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        if (s.orbitSpeed != 0) {
            // Circle the effect's up axis through its centre.
            Vector3 rel = p.position - centre;
            Quaternion turn = Math::AngleAxis(s.orbitSpeed * seconds, up);
            p.position = centre + (world ? turn * rel : AroundUp(rel, s.orbitSpeed * seconds));
            // The velocity turns by the same angle as the position, or the particle would drift
            // off in its old direction while circling.
            p.velocity = world ? turn * p.velocity : AroundUp(p.velocity, s.orbitSpeed * seconds);
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    // A cycle of zero length would make the loop below take empty steps without end.
    float duration = std::max(1e-3f, s.duration);
    float remaining = seconds;
    // Emission follows the cycle exactly, so one long step emits what many short ones would.
    while (remaining > 0 && emitting_) {
        // Cuts the step at the end of the cycle. From the start of a looping 0.25 s cycle, 0.6 s
        // runs as 0.25, 0.25 and 0.1, with two new bursts.
        float step = std::min(remaining, duration - cycleTime_);
        // The fraction of a particle carries over between steps: at 25 a second, steps of 0.016 s
        // add 0.4 each, so the third reaches 1.2, emits one and keeps 0.2.
        emitDebt_ += std::max(0.0f, s.rate) * step;
        auto due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        cycleTime_ += step;
        remaining -= step;
        // The tolerance absorbs rounding in the summed steps, which could otherwise leave a sliver
        // of a cycle to run.
        if (cycleTime_ >= duration - 1e-6f) {
            if (s.looping) {
                cycleTime_ = 0;
                Emit(s.burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    return Mix(settings.startColor, settings.endColor, Math::Clamp01(p.age / p.lifetime));
}

// Halfway through its life an Explosion particle is 1.05 across, midway from 0.5 to 1.6, times its
// own sizeScale.
float ParticleEffect::SizeOf(const Particle& p) const {
    return Math::LerpUnclamped(settings.startSize, settings.endSize, Math::Clamp01(p.age / p.lifetime)) *
           p.sizeScale;
}

// Local particles go through the transform as it is now, which is how they follow the object.
// Stored positions are not converted if simulateInWorldSpace changes while particles are alive.
Vector3 ParticleEffect::WorldPosition(const Particle& p) const {
    return settings.simulateInWorldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) playPending_ = true;
}

void ParticleEffect::Update() {
    // Play comes first, so the opening burst is already advanced by this frame's time.
    if (playPending_) Play();
    Simulate(Time::deltaTime());
}

}  // namespace engine
