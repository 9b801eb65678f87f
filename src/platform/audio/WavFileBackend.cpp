/*
 * Writes mixed audio to a 16-bit WAV file at the pace of the game's clock. Voice calls go straight
 * to the mixer; Update then mixes as many frames as the file lacks to reach the given time. The
 * count of frames written decides both how much to mix next and the sizes in the header, which is
 * written once on opening to reserve its place and again on closing with the final sizes.
 */
#include "platform/audio/WavFileBackend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Writes the lowest byte first whatever the machine's own byte order: 48000 (0xBB80) in four bytes
// becomes 80 BB 00 00.
void PutLe(std::FILE* f, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xffu), f);
}

}  // namespace

WavFileBackend::WavFileBackend(const std::filesystem::path& path, int frequency, int channels)
    : mixer_(frequency, channels) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = "cannot write " + path.string() + ": " + std::strerror(errno);
        return;
    }
    WriteHeader();
}

WavFileBackend::~WavFileBackend() {
    Close();
}

void WavFileBackend::WriteHeader() {
    const auto channels = static_cast<std::uint32_t>(mixer_.channels());
    const auto rate = static_cast<std::uint32_t>(mixer_.frequency());
    const std::uint32_t data = static_cast<std::uint32_t>(written_) * channels * 2;
    std::fseek(file_, 0, SEEK_SET);
    std::fputs("RIFF", file_);
    // The 36 counts the header bytes that follow this field. One second of 48000 Hz stereo has
    // 192000 data bytes, so 192036 goes here.
    PutLe(file_, 36 + data, 4);
    std::fputs("WAVEfmt ", file_);
    PutLe(file_, 16, 4);
    PutLe(file_, 1, 2);  // PCM
    PutLe(file_, channels, 2);
    PutLe(file_, rate, 4);
    PutLe(file_, rate * channels * 2, 4);
    PutLe(file_, channels * 2, 2);
    PutLe(file_, 16, 2);
    std::fputs("data", file_);
    PutLe(file_, data, 4);
    // Back to the end, so that samples are appended after the header.
    std::fseek(file_, 0, SEEK_END);
}

void WavFileBackend::Close() {
    // Makes a second call harmless, as when the destructor runs after an explicit Close.
    if (!file_) return;
    WriteHeader();
    std::fclose(file_);
    file_ = nullptr;
}

void WavFileBackend::StartVoice(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop,
                                float gain, float pitch) {
    mixer_.Start(voice, std::move(clip), loop, gain, pitch);
}

void WavFileBackend::StopVoice(std::uint64_t voice) {
    mixer_.Stop(voice);
}

void WavFileBackend::SetVoiceGain(std::uint64_t voice, float gain) {
    mixer_.SetGain(voice, gain);
}

void WavFileBackend::SetVoicePitch(std::uint64_t voice, float pitch) {
    mixer_.SetPitch(voice, pitch);
}

void WavFileBackend::Update(double unscaledTime) {
    mixer_.Collect();
    if (!file_) return;
    // Derived from the total time, not from summed steps, so rounding does not build up: at 48000
    // Hz, 0.0167 s gives 802 frames and 0.0334 s gives 1603, so the second update adds 801.
    auto until = static_cast<std::int64_t>(std::llround(unscaledTime * mixer_.frequency()));
    if (until <= written_) return;
    const auto channels = static_cast<std::size_t>(mixer_.channels());
    std::vector<float> block;
    std::vector<unsigned char> bytes;
    while (written_ < until) {
        // Long gaps are mixed in pieces to bound the buffers: 10000 frames become 4096, 4096 and
        // 1808.
        int frames = static_cast<int>(std::min<std::int64_t>(until - written_, 4096));
        block.resize(static_cast<std::size_t>(frames) * channels);
        mixer_.Mix(block.data(), frames);
        bytes.resize(block.size() * 2);
        for (std::size_t i = 0; i < block.size(); ++i) {
            auto s = static_cast<std::int16_t>(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
            auto u = static_cast<std::uint16_t>(s);
            bytes[2 * i] = static_cast<unsigned char>(u & 0xffu);
            bytes[2 * i + 1] = static_cast<unsigned char>(u >> 8);
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        written_ += frames;
    }
}

}  // namespace engine
