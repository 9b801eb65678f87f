#include "content/windows/WindowIcons.h"

#include <cmath>
#include <functional>

#include "platform/ui/Texture2D.h"
#include "ui/IconLibrary.h"

namespace content {
namespace {

constexpr int kIconSize = 64;

engine::Color ColourOf(const std::string& name) {
    std::size_t hash = std::hash<std::string>{}(name);
    auto channel = [&](int shift) {
        return 0.35f + 0.6f * static_cast<float>((hash >> shift) & 0xFF) / 255.0f;
    };
    return {channel(0), channel(8), channel(16), 1};
}

}  // namespace

std::shared_ptr<const engine::Sprite> MakeIconSprite(const std::string& name) {
    auto texture = engine::Texture2D::Create(name, kIconSize, kIconSize);
    engine::Color fill = ColourOf(name);
    engine::Color ring{fill.r * 0.5f, fill.g * 0.5f, fill.b * 0.5f, 1};
    const float centre = (kIconSize - 1) * 0.5f;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
            if (distance > centre) continue;
            texture->SetPixel(x, y, engine::Texture2D::ToColor32(distance > centre - 5 ? ring : fill));
        }
    }
    return engine::Sprite::Create(name, texture);
}

void RegisterCatalogueIcons(const Catalogue& catalogue) {
    IconLibrary& icons = IconLibrary::Get();
    if (catalogue.arrows)
        for (const auto& record : catalogue.arrows->_data)
            icons.Register(record.Icon, MakeIconSprite(record.Icon));
    if (catalogue.archerSkins)
        for (const auto& record : catalogue.archerSkins->_data)
            icons.Register(record.Icon(), MakeIconSprite(record.Icon()));
    if (catalogue.bowSkins)
        for (const auto& record : catalogue.bowSkins->_data)
            icons.Register(record.Icon(), MakeIconSprite(record.Icon()));
}

}  // namespace content
