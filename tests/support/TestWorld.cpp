#include "support/TestWorld.h"

#include <cstdlib>
#include <random>

namespace testing_support {

TestWorld::TestWorld(std::uint32_t seed, float frameStep) : host(runtime, frameStep) {
    engine::Random::Seed(seed);
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    do {
        tempDir_ = base / ("archer-test-" + std::to_string(device()));
    } while (std::filesystem::exists(tempDir_));
    std::filesystem::create_directories(tempDir_);
}

TestWorld::~TestWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(tempDir_, ignored);
}

std::filesystem::path SourceDir() {
    if (const char* env = std::getenv("ARCHER_SOURCE_DIR")) return env;
#ifdef ARCHER_SOURCE_DIR
    return ARCHER_SOURCE_DIR;
#else
    return std::filesystem::current_path();
#endif
}

}  // namespace testing_support
