#include "content/windows/WindowIcons.h"

#include <cmath>
#include <vector>

#include "content/catalogue/CatalogueError.h"
#include "platform/files/AssetFiles.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/Texture2D.h"
#include "ui/IconLibrary.h"

namespace content {
namespace {

void Read(IconSprites& icons, const std::filesystem::path& assetsRoot, const std::string& icon) {
    if (icons.count(icon)) return;
    // Through the asset reader, as every other asset: on a phone the icons are inside the package.
    std::string bytes, error;
    const std::string path = (assetsRoot / (icon + ".png")).string();
    std::shared_ptr<engine::Texture2D> texture;
    if (engine::AssetFiles::Read(path, bytes, error)) texture = engine::DecodePng(bytes, icon, path, error);
    if (!texture)
        throw CatalogueError(error + " (the picture of icon \"" + icon + "\"; scripts/icons draws it)");
    // Read whole once, so a damaged picture stops the start; then kept compressed until it is shown
    // (the shop shows a few of them at a time).
    auto decode = [bytes = std::move(bytes), icon, path] {
        std::string why;
        auto decoded = engine::DecodePng(bytes, icon, path, why);
        return decoded ? decoded->pixels() : std::vector<engine::Color32>{};
    };
    icons[icon] = engine::Sprite::Create(
        icon, engine::Texture2D::Deferred(icon, texture->width(), texture->height(), std::move(decode)));
}

}  // namespace

IconSprites ReadCatalogueIcons(const Catalogue& catalogue, const std::filesystem::path& assetsRoot) {
    IconSprites icons;
    if (catalogue.arrows)
        for (const auto& record : catalogue.arrows->_data)
            Read(icons, assetsRoot, record.Icon);
    if (catalogue.archerSkins)
        for (const auto& record : catalogue.archerSkins->_data)
            Read(icons, assetsRoot, record.Icon());
    if (catalogue.bowSkins)
        for (const auto& record : catalogue.bowSkins->_data)
            Read(icons, assetsRoot, record.Icon());
    return icons;
}

void RegisterIcons(const IconSprites& icons) {
    IconLibrary& library = IconLibrary::Get();
    for (const auto& [name, sprite] : icons)
        library.Register(name, sprite);
}

std::shared_ptr<const engine::Sprite> MakeCoinSprite() {
    constexpr int kSize = 64;
    auto texture = engine::Texture2D::Create("coin", kSize, kSize);
    const engine::Color rim{0.72f, 0.5f, 0.08f, 1}, face{1.0f, 0.8f, 0.2f, 1}, mark{0.85f, 0.62f, 0.1f, 1};
    const float centre = kSize * 0.5f, radius = kSize * 0.5f - 1;
    std::vector<engine::Color32> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(y) + 0.5f - centre;
            float d = std::hypot(dx, dy);
            // Soft outer edge over one pixel.
            float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            engine::Color c = d > radius - 6 ? rim : face;
            // An inner ring and a light from the top-left give it its struck look.
            if (std::abs(d - radius * 0.62f) < 1.5f) c = mark;
            float light = 1.0f + 0.18f * (-dx + dy) / radius;
            c = {c.r * light, c.g * light, c.b * light, coverage};
            pixels[static_cast<std::size_t>(y * kSize + x)] = engine::Texture2D::ToColor32(c);
        }
    texture->SetPixels(std::move(pixels));
    return engine::Sprite::Create("coin", texture);
}

}  // namespace content
