/*
 * Loads keyframe clips from JSON and samples them per bone. Load reads the file and hands its text
 * to Parse, which returns the filled clip as const. For playback, ClipTime first maps running time
 * into the clip, then the Sample functions use Locate to find the surrounding keys and blend
 * between them.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/json/AnimationJson.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// Index of the last key at or before `t` (keys sorted, non-empty), and the blend towards the next one.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float t) {
    // These two exits leave t strictly between the first and last key, so upper_bound finds
    // neither begin nor end and keys[i + 1] exists below. With keys at 0, 1 and 3 and t = 1.5, it
    // finds index 2, so i is 1 and the blend is 0.5 / 2 = 0.25.
    if (t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    std::size_t i = static_cast<std::size_t>(it - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0 ? (t - keys[i].time) / span : 0.0f};
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::filesystem::path& file) {
    std::string text, error;
    if (!animation_json::ReadFile(file, text, error)) {
        Log::Error(error);
        return nullptr;
    }
    return Parse(text, file.string());
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view source) {
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    // On failure the partly filled clip is dropped, so callers get a complete clip or null.
    if (!animation_json::ReadClip(text, source, *clip, error)) {
        Log::Error(error);
        return nullptr;
    }
    return clip;
}

bool AnimationClip::SamplePosition(HumanBodyBones bone, float seconds, Vector3& out) const {
    const auto& keys = curve(bone).position;
    // `out` is left untouched when there are no keys, so a caller can preset a default.
    if (keys.empty()) return false;
    auto [i, f] = Locate(keys, seconds);
    // The blend is 0 at the last key, so this test also keeps keys[i + 1] from being read past the
    // end.
    out = f > 0 ? glm::mix(keys[i].value, keys[i + 1].value, f) : keys[i].value;
    return true;
}

bool AnimationClip::SampleRotation(HumanBodyBones bone, float seconds, Quaternion& out) const {
    const auto& keys = curve(bone).rotation;
    if (keys.empty()) return false;
    auto [i, f] = Locate(keys, seconds);
    out = f > 0 ? Math::Slerp(keys[i].value, keys[i + 1].value, f) : keys[i].value;
    return true;
}

float AnimationClip::ClipTime(double seconds) const {
    if (!loop) return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(length)));
    // Wrapped in double, so long playback keeps its precision until the result is small. fmod
    // keeps the sign of `seconds`: with a length of 2, 5 gives 1, while -0.5 stays -0.5 and
    // becomes 1.5 below.
    double wrapped = std::fmod(seconds, static_cast<double>(length));
    if (wrapped < 0) wrapped += length;
    return static_cast<float>(wrapped);
}

}  // namespace engine
