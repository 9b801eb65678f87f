#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

/// The lobby-and-duel music: a calm piece of about four minutes, composed from `seed` (its chord
/// phrases, melodies, bass and drum patterns picked by a generator of its own) and rendered while it
/// plays, so that making it costs nothing at start-up. It loops: the last phrase dies away and the
/// first one rises out of silence.
namespace music {

inline constexpr int kFrequency = 24000;
inline constexpr float kTempo = 96;       ///< beats per minute
inline constexpr int kBarsPerPhrase = 4;  ///< one chord per bar, four beats per bar
inline constexpr int kPhrases = 24;

/// One note of the score: seconds from the piece's start.
struct Note {
    enum class Voice : std::uint8_t { Lead, Pad, Bass, Arp, Kick, Hat };
    float start, length;
    float hz;
    float level;
    Voice voice;
};

/// What is played, note by note, ordered by start. The same seed gives the same score.
struct Score {
    std::vector<Note> notes;
    /// Index of the chord progression each phrase plays (from a small bank of progressions).
    std::vector<int> progressions;
    float seconds = 0;
};

Score Compose(std::uint32_t seed);
/// The rendered clip of `Compose(seed)`.
std::shared_ptr<const engine::AudioClip> Track(std::uint32_t seed);

}  // namespace music
}  // namespace content
