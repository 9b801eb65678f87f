/*
 * Exercises SdlAudioBackend at three depths: its mixer pulled by hand, a driver that cannot open,
 * and SDL's dummy and disk drivers, which consume the mix on a device thread. SDL picks its driver
 * from environment variables when audio is opened, so they are set before the backend is built and
 * put back after it is gone. Results made on the device thread are polled with a bounded number of
 * short sleeps, since no frame of the world drives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerProbe.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

using mixer_probe::Constant;
using mixer_probe::Peak;
using mixer_probe::Pull;

// Sets an environment variable for a scope and puts back what was there, even when a test stops early.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // be valid after the variable changes.
        if (const char* previous = std::getenv(name)) saved_ = previous;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must live as long as this object; the callers here
    // pass literals.
    const char* name_;
    // Empty means the variable was not set before, which the destructor restores by unsetting it;
    // a variable set to an empty text is a different case and is written back.
    std::optional<std::string> saved_;
};

}  // namespace

TEST(SdlAudioBackend, PlaysTheAudioSystemsSourcesThroughItsMixer) {
    TestWorld world;
    auto backend = std::make_unique<SdlAudioBackend>(false);
    // Taken before the backend is moved into the audio system. The move hands over the pointer,
    // not the object, so the reference holds while the system keeps this backend.
    AudioMixer& mixer = backend->mixer();
    world.runtime.Service<AudioSystem>().SetBackend(std::move(backend));
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(Constant(0.5f, 48000, 1, 48000));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    // The clip's 0.5 times the volume of 0.5 gives 0.25, already at the first sample.
    EXPECT_FLOAT_EQ(Pull(mixer, 64)[0], 0.25f);
    source->SetMute(true);
    // Samples before index 600, frame 300 in stereo, are not judged, so the gain may ramp down
    // instead of jumping to zero.
    EXPECT_EQ(Peak(Pull(mixer, 1024), 600), 0.0f);
    source->SetMute(false);
    source->Stop();
    // No mix is pulled between unmuting and stopping, so the level last heard is still the muted
    // zero, and silence is expected from the first sample.
    EXPECT_EQ(Peak(Pull(mixer, 64)), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SdlAudioBackend, WithoutADeviceLogsOnceAndStaysSilent) {
    TestWorld world;
    // A driver that does not exist stands for a machine without sound.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer; afterwards previous only tells
    // whether the variable was set.
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudioBackend backend;
        EXPECT_FALSE(backend.isOpen());
        // With no device open, starting, changing and stopping a voice must all be accepted, and
        // so must stopping the id 99 that was never started.
        backend.StartVoice(1, Constant(0.5f, 100), true, 1.0f, 1.0f);
        backend.SetVoiceGain(1, 0.2f);
        backend.StopVoice(1);
        backend.StopVoice(99);
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // The one error comes from building the backend; the four calls on it add none.
    EXPECT_EQ(world.log.errors.size(), 1u);
}

TEST(SdlAudioBackend, ADevicePullsTheMixOnItsOwnThread) {
    TestWorld world;
    // SDL's dummy driver consumes audio in real time without any hardware.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlAudioBackend backend;
        ASSERT_TRUE(backend.isOpen()) << (world.log.errors.empty() ? "" : world.log.errors[0]);
        // 4800 frames at 48000 Hz last 0.1 s, so this voice ends by itself while the looping one
        // stays.
        backend.StartVoice(1, Constant(0.3f, 4800, 1, 48000), false, 1.0f, 1.0f);
        backend.StartVoice(2, Constant(0.1f, 48000, 1, 48000), true, 1.0f, 1.0f);
        // Waits for at least 2 s in the worst case, 400 sleeps of 5 ms, but leaves as soon as one
        // voice remains.
        for (int i = 0; i < 400 && backend.mixer().voiceCount() > 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(backend.mixer().voiceCount(), 1u) << "the one-shot was played to its end; the loop goes on";
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudioBackend, TheDiskDriverWritesWhatTheSourcesPlay) {
    TestWorld world;
    // The process id keeps test processes that run at the same time from writing to one file.
    auto file =
        std::filesystem::temp_directory_path() / ("archer-disk-audio-" + std::to_string(getpid()) + ".raw");
    // Removes a leftover, so that the size measured below is this run's own.
    std::filesystem::remove(file);
    // Declared outside the inner block, so the variables stay set for as long as the backend in it
    // is in use.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk"), output("SDL_DISKAUDIOFILE", file.string()),
        pace("SDL_DISKAUDIODELAY", "5");
    std::uintmax_t grown = 0;
    bool sound = false;
    {
        auto backend = std::make_unique<SdlAudioBackend>();
        ASSERT_TRUE(backend->isOpen()) << (world.log.errors.empty() ? "" : world.log.errors[0]);
        world.runtime.Service<AudioSystem>().SetBackend(std::move(backend));
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->SetClip(Constant(0.25f, 48000, 1, 48000));
        source->SetLoop(true);
        source->Play();
        // The device thread writes on its own; the main thread only collects.
        for (int i = 0; i < 200 && grown < 64 * 1024; ++i) {
            world.runtime.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::error_code ec;
            grown = std::filesystem::file_size(file, ec);
        }
        // Takes the disk device out of the audio system before the file is read back, so the
        // reading below does not race the device thread.
        world.runtime.Service<AudioSystem>().SetBackend(std::make_unique<NullAudioBackend>());
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One byte other than zero is enough; the samples are not compared with the clip's 0.25.
    sound = std::any_of(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
    std::filesystem::remove(file);
    EXPECT_GE(grown, 64u * 1024u) << "the file grows as the device plays";
    EXPECT_TRUE(sound) << "and holds the source's sound, not silence";
}
