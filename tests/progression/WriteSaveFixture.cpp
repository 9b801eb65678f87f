// Writes the full-game-state save used by the store compatibility tests:
//   progression_write_save <file>
// Run it once per save format version and check the file in under tests/progression/data/.
#include <cstdio>
#include <filesystem>

#include "progression/SaveFixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    std::filesystem::path file = argv[1];
    if (std::filesystem::exists(file)) {
        std::fprintf(stderr, "%s exists; a save is written once and never overwritten\n", argv[1]);
        return 1;
    }
    progression_testing::WriteFullGameState(file);
    return 0;
}
