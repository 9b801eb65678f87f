#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/catalogue/Catalogue.h"
#include "content/prefabs/DuelAssets.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Renderer.h"

namespace content {

/// Square pictures, in pixels, of every shop icon.
inline constexpr int kIconPixels = 192;

/// One shop item drawn from its model: `icon` is the catalogue's icon name ("icons/skins/cat").
struct IconPicture {
    std::string icon;
    engine::Picture picture;
};

/// Draws every archer skin (in its idle pose), every bow and every arrow look the catalogue names with
/// our renderer, on a transparent ground, each framed to fill its square. Needs a current runtime
/// with nothing else in its scenes, run by `host` (the models are built into it and left there).
/// Returns nothing and says why in `error` when no GL ES 3 context can be had.
std::vector<IconPicture> DrawCatalogueIcons(engine::HeadlessHost& host, const Catalogue& catalogue,
                                            const DuelAssets& duel, std::string& error);

/// Where an icon's picture lives under the assets folder: `<assetsRoot>/<icon>.png`.
std::filesystem::path IconFile(const std::filesystem::path& assetsRoot, const std::string& icon);

}  // namespace content
