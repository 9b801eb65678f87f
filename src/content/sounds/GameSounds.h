#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace content {

/// Every sound effect of the game. Each is synthesised in code the first time it is asked for (a few
/// milliseconds at most) and kept for the rest of the run; the same samples on every machine.
enum class GameSound {
    BowDraw,  ///< a loop: the string's creak while drawing (play it faster as the power rises)
    Release,
    HitBody,
    HitGround,
    HitWood,
    HitStone,
    Blast,
    PoisonBlast,
    Electricity,
    PoisonTick,
    Stun,
    Ice,
    BirdDeath,
    Win,
    Lose,
    Click,
    Purchase,
    NoMoney,
};
inline constexpr int kGameSoundCount = static_cast<int>(GameSound::NoMoney) + 1;

/// Mono clips at this rate.
inline constexpr int kSoundFrequency = 44100;

/// Starts making every clip on a worker thread, which the process joins as it exits; GameSoundClip
/// then waits only for a clip not made yet. Main thread only; later calls do nothing.
void StartMakingGameSounds();
/// The clip of `sound`, made on first use (or by the worker). Main thread only.
std::shared_ptr<const engine::AudioClip> GameSoundClip(GameSound sound);
/// Synthesises the clip afresh (tests compare runs with it).
std::shared_ptr<const engine::AudioClip> SynthesiseGameSound(GameSound sound);

}  // namespace content
