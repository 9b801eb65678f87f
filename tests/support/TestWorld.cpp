/*
 * Builds and clears a test's private temporary folder, ties the host to the runtime, seeds the
 * generator, and finds the source tree from the environment, then the build definition, then the
 * working directory.
 */
#include "support/TestWorld.h"

#include <cstdlib>
#include <random>

namespace testing_support {

TestWorld::TempDir::TempDir() {
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    do {
        path = base / ("archer-test-" + std::to_string(device()));
    } while (std::filesystem::exists(path));
    std::filesystem::create_directories(path);
}

TestWorld::TempDir::~TempDir() {
    std::error_code ignored;
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

TestWorld::TestWorld(std::uint32_t seed, float frameStep) : host(runtime, frameStep) {
    engine::Random::Seed(seed);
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
