// archer-icons [ASSETS_DIR]: draws every shop icon from the models and writes it under the assets
// folder (assets/icons/...). scripts/icons builds and runs it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/catalogue/CatalogueError.h"
#include "content/catalogue/CatalogueLoader.h"
#include "content/icons/IconStudio.h"
#include "content/prefabs/DuelAssets.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"

// Loads the catalogue and the duel's assets, draws all icons in one call and only then writes
// them, so a failure to load or draw leaves the existing files as they were. Returns 1 on a
// failure it handles.
int main(int argc, char** argv) {
    std::filesystem::path assets = argc > 1 ? std::filesystem::path(argv[1]) : ARCHER_ASSETS_DIR;
    try {
        content::Catalogue catalogue =
            content::CatalogueLoader::Load(content::CatalogueLoader::DefaultFolder(assets));
        engine::Runtime runtime;
        engine::HeadlessHost host(runtime);
        // A fixed seed makes whatever draws on the random generator repeat from run to run.
        engine::Random::Seed(1);
        content::DuelAssets duel = content::DuelAssets::Load(assets);
        if (!duel.archerController) {
            std::fprintf(stderr, "archer-icons: %s: the archer animator cannot be read\n",
                         (assets / "animation").string().c_str());
            return 1;
        }
        std::string error;
        auto icons = content::DrawCatalogueIcons(host, catalogue, duel, error);
        // An empty list covers two cases: a failure described in error, or a catalogue that yields
        // no icons.
        if (icons.empty()) {
            std::fprintf(stderr, "archer-icons: %s\n", error.empty() ? "nothing to draw" : error.c_str());
            return 1;
        }
        for (const auto& icon : icons) {
            std::filesystem::path file = content::IconFile(assets, icon.icon);
            std::filesystem::create_directories(file.parent_path());
            // Stops at the first picture that cannot be saved; those written before it stay, and
            // their paths have been printed.
            if (!icon.picture.SavePng(file)) return 1;
            std::printf("%s\n", file.string().c_str());
        }
    } catch (const content::CatalogueError& e) {
        std::fprintf(stderr, "archer-icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
