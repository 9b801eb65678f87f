#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"

namespace engine {

/// The backend that plays through the machine's sound device (built in engine_audio_sdl). Without a
/// device it logs one line and stays silent.
std::unique_ptr<AudioBackend> CreateDeviceAudioBackend();

}  // namespace engine
