#include "content/prefabs/SkinColors.h"

#include <array>

namespace content {

engine::Color ColorOf(ArrowSkin skin) {
    static constexpr std::array<engine::Color, 10> colors{{{0.55f, 0.2f, 0.8f, 1},
                                                           {0.8f, 0.2f, 0.5f, 1},
                                                           {0.2f, 0.6f, 0.55f, 1},
                                                           {0.95f, 0.85f, 0.2f, 1},
                                                           {0.95f, 0.55f, 0.1f, 1},
                                                           {0.1f, 0.45f, 0.15f, 1},
                                                           {0.1f, 0.2f, 0.6f, 1},
                                                           {0.35f, 0.1f, 0.45f, 1},
                                                           {0.85f, 0.1f, 0.1f, 1},
                                                           {0.5f, 0.5f, 0.1f, 1}}};
    auto i = static_cast<std::size_t>(skin);
    return i < colors.size() ? colors[i] : engine::Color{};
}

engine::Color ColorOf(BowSkin skin) {
    static constexpr std::array<engine::Color, 5> colors{{{0.55f, 0.35f, 0.15f, 1},
                                                          {0.3f, 0.3f, 0.35f, 1},
                                                          {0.85f, 0.7f, 0.2f, 1},
                                                          {0.2f, 0.5f, 0.8f, 1},
                                                          {0.75f, 0.15f, 0.2f, 1}}};
    auto i = static_cast<std::size_t>(skin);
    return i < colors.size() ? colors[i] : engine::Color{};
}

engine::Color ColorOf(ArcherSkin skin) {
    static constexpr std::array<engine::Color, 6> colors{{{0.98f, 0.85f, 0.2f, 1},
                                                          {0.95f, 0.6f, 0.25f, 1},
                                                          {0.35f, 0.7f, 0.3f, 1},
                                                          {0.6f, 0.4f, 0.25f, 1},
                                                          {0.95f, 0.95f, 0.95f, 1},
                                                          {0.98f, 0.65f, 0.7f, 1}}};
    auto i = static_cast<std::size_t>(skin);
    return i < colors.size() ? colors[i] : engine::Color{};
}

}  // namespace content
