/*
 * Maps skins to colours through constant tables indexed by the enum's numeric value. Row order
 * therefore has to follow the enum, and reordering either one alone recolours the skins without a
 * compile error. Values outside a table give default colours instead of reading past its end. An
 * archer's single colour is taken from its palette, so the two cannot drift apart.
 */
#include "content/prefabs/SkinColors.h"

#include <array>

namespace content {

engine::Color ColorOf(ArrowSkin skin) {
    // The array size is fixed at 10: too many rows fail to compile, but too few leave default
    // colours at the end.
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
    // Index 9 is the last valid one here; 10 falls back to the default colour.
    return i < colors.size() ? colors[i] : engine::Color{};
}

engine::Color ColorOf(BowSkin skin) {
    // Shares its row order with the table in `TrimColorOf`, so a new bow needs a row in both.
    static constexpr std::array<engine::Color, 5> colors{{{0.55f, 0.35f, 0.15f, 1},
                                                          {0.3f, 0.3f, 0.35f, 1},
                                                          {0.85f, 0.7f, 0.2f, 1},
                                                          {0.2f, 0.5f, 0.8f, 1},
                                                          {0.75f, 0.15f, 0.2f, 1}}};
    auto i = static_cast<std::size_t>(skin);
    return i < colors.size() ? colors[i] : engine::Color{};
}

engine::Color ColorOf(ArcherSkin skin) {
    // For an out-of-range skin this is the body colour of a default palette.
    return PaletteOf(skin).body;
}

SkinPalette PaletteOf(ArcherSkin skin) {
    // Within a row the colours follow the field order body, belly, accent, detail. Skin value 3,
    // the dog, thus gets its red collar from the third colour and its dark ears from the fourth.
    static constexpr std::array<SkinPalette, 6> palettes{{
        // Duck: yellow, a pale front, an orange bill and feet.
        {{0.98f, 0.85f, 0.2f, 1}, {1, 0.94f, 0.55f, 1}, {1, 0.52f, 0.05f, 1}, {0.9f, 0.7f, 0.1f, 1}},
        // Cat: ginger with dark ginger stripes, cream muzzle, pink inner ears.
        {{0.95f, 0.55f, 0.18f, 1}, {1, 0.9f, 0.75f, 1}, {1, 0.6f, 0.7f, 1}, {0.62f, 0.27f, 0.05f, 1}},
        // Dino: green, a yellow-green belly, orange spikes.
        {{0.35f, 0.7f, 0.3f, 1}, {0.78f, 0.88f, 0.45f, 1}, {0.98f, 0.55f, 0.12f, 1}, {0.2f, 0.45f, 0.18f, 1}},
        // Dog: brown, a tan muzzle, a red collar, dark floppy ears.
        {{0.6f, 0.4f, 0.22f, 1}, {0.9f, 0.76f, 0.55f, 1}, {0.85f, 0.12f, 0.12f, 1}, {0.33f, 0.2f, 0.1f, 1}},
        // Goose: white, an orange bill and feet, grey wings.
        {{0.95f, 0.95f, 0.93f, 1}, {1, 1, 1, 1}, {1, 0.55f, 0.1f, 1}, {0.55f, 0.57f, 0.62f, 1}},
        // Pig: pink, a lighter belly, a darker snout, brown hooves.
        {{0.98f, 0.66f, 0.72f, 1}, {1, 0.8f, 0.84f, 1}, {0.9f, 0.47f, 0.56f, 1}, {0.45f, 0.28f, 0.25f, 1}},
    }};
    auto i = static_cast<std::size_t>(skin);
    // The fallback is a whole default palette, so callers can read its four fields without a
    // check.
    return i < palettes.size() ? palettes[i] : SkinPalette{};
}

engine::Color TrimColorOf(BowSkin skin) {
    // Row by row these pair with the bow's main colours: index 0 sets a dark brown trim against a
    // lighter brown bow.
    static constexpr std::array<engine::Color, 5> colors{{{0.3f, 0.17f, 0.07f, 1},
                                                          {0.78f, 0.78f, 0.82f, 1},
                                                          {0.96f, 0.92f, 0.78f, 1},
                                                          {0.12f, 0.12f, 0.14f, 1},
                                                          {0.98f, 0.8f, 0.2f, 1}}};
    auto i = static_cast<std::size_t>(skin);
    return i < colors.size() ? colors[i] : engine::Color{};
}

}  // namespace content
