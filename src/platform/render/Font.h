#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

/// How a text is set inside its box. `size` is the height of one line of type in pixels (ascender to
/// descender); lines are `size * lineSpacing` apart.
struct TextLayoutOptions {
    float size = 14;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    /// Breaks lines at spaces (and inside words longer than the box) to keep within the box's width.
    bool wrap = false;
    float lineSpacing = 1;
};

/// One glyph placed by a layout, in the layout's pixels with y up: its quad (min is the bottom-left
/// corner) and the matching corners in the font's atlas (texture coordinates, v from the atlas's top
/// row).
struct PlacedGlyph {
    Vector2 min{0}, max{0};
    Vector2 uvMin{0}, uvMax{0};
};

/// One line of a layout: where its pen starts, its baseline and its advance width.
struct TextLine {
    float x = 0, baseline = 0, width = 0;
    int firstGlyph = 0, glyphCount = 0;
};

/// A text set in a box: the glyphs to draw and the lines they form, top line first.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    /// Width of the widest line and height of all lines, as MeasureText gives them.
    Vector2 size{0};
};

/// A single-channel signed-distance atlas of the glyphs baked so far, rows from the top: 128 is the
/// outline, more is inside. It grows as layouts ask for new characters; `version` counts the changes.
struct FontAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 0;
};

/// A TrueType font, read once from its file. Measurement and layout take UTF-8 text (malformed bytes
/// read as U+FFFD; characters the font lacks are shown as '?') and work at any pixel size; glyphs are
/// baked once into a distance-field atlas that scales to every size. One thread at a time.
class Font {
public:
    /// Reads the asset at `assetPath` (AssetFiles). Returns nullptr, logging an error, when the file is
    /// missing or is no font.
    static std::shared_ptr<Font> Load(std::string_view assetPath);
    /// The same from the bytes of a font file; `name` is for messages.
    static std::shared_ptr<Font> FromData(std::string data, std::string_view name);
    /// The user interface's font (DejaVu Sans, shipped with the assets), loaded on first use; nullptr
    /// when the assets lack it.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Width of the widest line and height of all lines (lines break at '\n' only).
    Vector2 MeasureText(std::string_view text, float size) const;
    /// The same with lines wrapped to `maxWidth` as a wrapping layout breaks them.
    Vector2 MeasureText(std::string_view text, float size, float maxWidth) const;
    /// The largest size in [minSize, maxSize] (in whole pixels where the range allows) at which the
    /// text fits `box`; minSize when none does.
    float FitSize(std::string_view text, Vector2 box, float minSize, float maxSize, bool wrap) const;

    /// Sets `text` in the box whose bottom-left corner is `boxMin` (y up), baking missing glyphs into
    /// the atlas. Text that does not fit overflows the box around its alignment point.
    TextLayout Layout(std::string_view text, Vector2 boxMin, Vector2 boxSize,
                      const TextLayoutOptions& options);

    /// Bakes the glyphs of `characters` now, so that the first frame showing them does not wait for
    /// them (a glyph takes a fraction of a millisecond). Returns how many were new.
    int Prepare(std::string_view characters);

    const FontAtlas& atlas() const { return atlas_; }

private:
    Font();
    struct State;
    std::unique_ptr<State> state_;
    FontAtlas atlas_;
};

}  // namespace engine
