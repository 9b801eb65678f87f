#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"

namespace engine {

/// Mixes the audio system's voices into a WAV file (16-bit PCM) on the game's clock instead of a
/// device's: each frame adds the samples of the real time that passed since the last one, so a
/// headless run with a fixed frame step writes the same file every time. A sound started in a frame
/// is heard from that frame's time on.
class WavFileBackend final : public AudioBackend {
public:
    /// Opens `path` for writing; `error()` says why when it could not be.
    explicit WavFileBackend(const std::filesystem::path& path, int frequency = 48000, int channels = 2);
    ~WavFileBackend() override;
    WavFileBackend(const WavFileBackend&) = delete;
    WavFileBackend& operator=(const WavFileBackend&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    AudioMixer& mixer() { return mixer_; }
    std::int64_t framesWritten() const { return written_; }

    void StartVoice(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain,
                    float pitch) override;
    void StopVoice(std::uint64_t voice) override;
    void SetVoiceGain(std::uint64_t voice, float gain) override;
    void SetVoicePitch(std::uint64_t voice, float pitch) override;
    void Update(double unscaledTime) override;
    /// Writes the header for what has been mixed so far and closes the file.
    void Close();

private:
    void WriteHeader();

    AudioMixer mixer_;
    std::FILE* file_ = nullptr;
    std::string error_;
    std::int64_t written_ = 0;
};

}  // namespace engine
