#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace testing_support {

/// An audio backend that notes the name of each clip started audibly (gain above 0), in order.
class HeardSounds final : public engine::AudioBackend {
public:
    explicit HeardSounds(std::vector<std::string>* names) : names_(names) {}
    void StartVoice(std::uint64_t, std::shared_ptr<const engine::AudioClip> clip, bool, float gain,
                    float) override {
        if (gain > 0) names_->push_back(clip->name());
    }
    void StopVoice(std::uint64_t) override {}
    void SetVoiceGain(std::uint64_t, float) override {}

private:
    std::vector<std::string>* names_;
};

inline bool Has(const std::vector<std::string>& heard, const std::string& name) {
    return std::find(heard.begin(), heard.end(), name) != heard.end();
}

}  // namespace testing_support
