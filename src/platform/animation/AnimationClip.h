#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationEvent.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/core/Math.h"

namespace engine {

/// Keyframed local placements of humanoid bones over time, with events. Immutable once loaded and
/// shared between every animator that plays it.
class AnimationClip {
public:
    struct PositionKey {
        float time;
        Vector3 value;
    };
    struct RotationKey {
        float time;
        Quaternion value;
    };
    /// Keys in increasing time; a bone without keys is not animated by this clip.
    struct BoneCurve {
        std::vector<PositionKey> position;
        std::vector<RotationKey> rotation;
    };

    /// Reads a clip file (JSON). Returns null, logging an error naming the file and the problem, when
    /// the file is missing or malformed.
    static std::shared_ptr<const AnimationClip> Load(const std::filesystem::path& file);
    /// Reads clip text; `source` names it in error lines.
    static std::shared_ptr<const AnimationClip> Parse(std::string_view text, std::string_view source);

    std::string name;
    float length = 1;  ///< seconds, > 0
    bool loop = false;
    std::array<BoneCurve, kHumanBoneCount> curves;
    std::vector<AnimationEvent> events;  ///< in increasing time

    const BoneCurve& curve(HumanBodyBones bone) const { return curves[static_cast<int>(bone)]; }
    /// Local position/rotation of `bone` at `seconds` of the clip (clamped to the keys; callers wrap
    /// looping time). False when the clip does not key that channel.
    bool SamplePosition(HumanBodyBones bone, float seconds, Vector3& out) const;
    bool SampleRotation(HumanBodyBones bone, float seconds, Quaternion& out) const;
    /// Clip time for `seconds` of playback: wrapped for a looping clip, held at the end otherwise.
    float ClipTime(double seconds) const;
};

}  // namespace engine
