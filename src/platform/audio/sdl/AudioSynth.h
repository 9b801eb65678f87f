#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

/// The game's own sounds, synthesised in code rather than loaded: mono clips at `kFrequency`, the same
/// samples on every call (noise comes from a fixed seed). Each call renders its clip afresh; keep the
/// result and share it.
namespace AudioSynth {

inline constexpr int kFrequency = 44100;
inline constexpr float kMusicTempo = 112;  ///< beats per minute
inline constexpr int kMusicBeats = 16;     ///< four bars of four beats

/// A short, calm loop: a triangle-voice melody over a bass line, soft chords and an off-beat tick.
/// It loops seamlessly: notes ringing past the end carry on at its beginning.
std::shared_ptr<const AudioClip> MusicLoop();
/// The bow string released: a plucked, low twang with a quick whip.
std::shared_ptr<const AudioClip> BowRelease();
/// An arrow striking: a short, low thud.
std::shared_ptr<const AudioClip> Hit();
/// A burst of rumbling noise over a falling boom.
std::shared_ptr<const AudioClip> Explosion();

}  // namespace AudioSynth
}  // namespace engine
