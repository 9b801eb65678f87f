/*
 * Turns UTF-8 text into positioned quads over a distance-field atlas, and measures text by the
 * same line breaking. Text is decoded into characters with matching glyph indices and split into
 * lines in font units; scaling to pixels comes last, so the cached metrics serve every size.
 * Layout bakes the glyphs it meets on demand, while Prepare bakes ahead, making the fields on
 * several threads but placing them on the calling one. The caches in State fill even during const
 * measuring calls and have no lock.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/core/Log.h"
#include "platform/files/AssetFiles.h"

namespace engine {
namespace {

// Glyphs are baked once at this height; the distance field keeps edges sharp when drawn far smaller
// or a few times larger.
constexpr float kBakeSize = 36.0f;
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// Field values change by 25.6 per baked pixel, so they fall from 128 on the outline to 0 at 5
// pixels outside, just where the padding ends.
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kAtlasSize = 1024;
constexpr char32_t kReplacement = 0xFFFD;

// Malformed input yields one replacement character and moves on by a single byte, so decoding
// picks up again at the next valid lead byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xE  ? 2
                    : (byte >> 3) == 0x1E ? 3
                                          : -1;
        // Catches stray continuation bytes and sequences cut off by the end of the text, so the
        // loop below never reads past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Smallest code point that needs each length; anything lower is an overlong form. The
        // bytes C0 80 decode to 0, below 0x80, and are rejected. Surrogates and values above
        // 0x10FFFF are rejected too.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Half-open span of character indices, valid for the character and the glyph arrays alike.
struct Range {
    std::size_t begin = 0, end = 0;
};

}  // namespace

struct Font::State {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsPerSize = 1;  // font units from descender to ascender
    float ascent = 0;        // font units
    std::unordered_map<char32_t, int> glyphs;
    std::unordered_map<int, float> advances;

    struct Baked {
        int x = 0, y = 0, w = 0, h = 0;
        float xoff = 0, yoff = 0;
    };
    // Keyed by glyph index, so characters sharing a glyph share one place. A glyph without an
    // outline is stored with zero width, which marks it as done.
    std::unordered_map<int, Baked> baked;
    // Top-left corner of the next free place in the atlas, and the height of the tallest glyph in
    // the current row.
    int penX = 0, penY = 0, rowHeight = 0;
    bool atlasFullReported = false;

    // Characters the font lacks become '?'; control characters other than line breaks are dropped
    // by the caller.
    int GlyphOf(char32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 means the font has no such glyph. The test for '?' ends the recursion when the
        // font lacks that as well, leaving 0.
        if (g == 0 && cp != U'?') g = GlyphOf(U'?');
        glyphs.emplace(cp, g);
        return g;
    }

    // Line breaks stay; other control characters take no room and draw nothing.
    void Prepare(std::string_view text, std::u32string& cps, std::vector<int>& glyphIds) {
        cps.clear();
        glyphIds.clear();
        for (char32_t c : DecodeUtf8(text)) {
            // Must come before the control character test, which would drop the tab.
            if (c == U'\t') c = U' ';
            if (c != U'\n' && (c < 0x20 || (c >= 0x7F && c < 0xA0))) continue;
            cps.push_back(c);
            // Keeps both arrays the same length. The 0 for a line break is only a filler: Lines
            // leaves breaks out of its ranges, so it is neither measured nor drawn.
            glyphIds.push_back(c == U'\n' ? 0 : GlyphOf(c));
        }
    }

    float Advance(int glyph) {
        auto it = advances.find(glyph);
        if (it != advances.end()) return it->second;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        advances.emplace(glyph, static_cast<float>(advance));
        return static_cast<float>(advance);
    }

    // Order matters: a is the left glyph and b the right one. The result is in font units and is
    // usually zero or negative.
    float Kern(int a, int b) { return static_cast<float>(stbtt_GetGlyphKernAdvance(&info, a, b)); }

    // Advance width of [begin, end) in font units, without trailing spaces.
    float Width(const std::vector<int>& g, const std::u32string& cps, Range r) {
        // Spaces at a line's end would otherwise shift centred and right-aligned text.
        while (r.end > r.begin && cps[r.end - 1] == U' ')
            --r.end;
        float w = 0;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            w += Advance(g[i]);
            if (i + 1 < r.end) w += Kern(g[i], g[i + 1]);
        }
        return w;
    }

    // Splits at '\n', and with `wrap` also wherever a line would grow wider than `maxUnits`: at the
    // last space when there is one, otherwise inside the word.
    std::vector<Range> Lines(const std::vector<int>& g, const std::u32string& cps, float maxUnits,
                             bool wrap) {
        std::vector<Range> lines;
        std::size_t start = 0;
        // Runs one past the last character so that the final line is closed too; "a\n" therefore
        // gives two lines, the second empty.
        for (std::size_t p = 0; p <= cps.size(); ++p) {
            if (p < cps.size() && cps[p] != U'\n') continue;
            std::size_t lineStart = start;
            if (wrap) {
                std::size_t lastSpace = SIZE_MAX;
                for (std::size_t i = start; i < p; ++i) {
                    if (cps[i] == U' ') {
                        lastSpace = i;
                        continue;
                    }
                    // A line's first character is accepted however wide it is, so even a box
                    // narrower than one glyph makes progress, one character a line.
                    if (i == lineStart || Width(g, cps, {lineStart, i + 1}) <= maxUnits) continue;
                    // With 10 units a character, no kerning and a limit of 40, "ab cd" overflows
                    // at 'd' (50): the line becomes [0, 2) and the next starts at 3, past the
                    // space.
                    if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                        lines.push_back({lineStart, lastSpace});
                        lineStart = lastSpace + 1;
                        while (lineStart < i && cps[lineStart] == U' ')
                            ++lineStart;
                    } else {
                        lines.push_back({lineStart, i});
                        lineStart = i;
                    }
                    // The remembered space now lies before the new line's start and must not be
                    // used for another break.
                    lastSpace = SIZE_MAX;
                }
            }
            lines.push_back({lineStart, p});
            start = p + 1;
        }
        return lines;
    }

    // A glyph's distance field, as made by the font library; pixels null for a glyph with no outline.
    struct Field {
        // Allocated by stb_truetype; whoever holds the field passes it to Place, which frees it on
        // both of its paths.
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };

    // Only reads the font info and touches no cache, which lets Prepare call it from several
    // threads at once. With 2400 units from descender to ascender the scale is 36 / 2400 = 0.015
    // pixels a unit.
    Field MakeField(int glyph) const {
        Field f;
        float scale = kBakeSize / unitsPerSize;
        f.pixels = stbtt_GetGlyphSDF(&info, scale, glyph, kPadding, kOnEdge, kDistanceScale, &f.w, &f.h,
                                     &f.xoff, &f.yoff);
        return f;
    }

    // Returns null, with nothing stored, when the atlas has no room. Otherwise the pointer stays
    // valid as more glyphs are baked, since unordered_map does not move its elements when it
    // grows.
    const Baked* Bake(int glyph, FontAtlas& atlas) {
        if (auto it = baked.find(glyph); it != baked.end()) return &it->second;
        return Place(glyph, MakeField(glyph), atlas);
    }

    // Puts a glyph's field in the atlas, left to right in rows, and frees it.
    const Baked* Place(int glyph, Field f, FontAtlas& atlas) {
        Baked b;
        if (f.pixels) {
            // The extra 1 keeps a free column between neighbours, as rows keep a free line. At
            // penX 1000 a 30 pixel wide field needs 1031 of 1024, so it opens a new row.
            if (penX + f.w + 1 > atlas.width) {
                penX = 0;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            // Checked after the row change, so penY is already where the field would go. The error
            // is logged once per font, however many glyphs follow.
            if (penY + f.h > atlas.height || f.w > atlas.width) {
                stbtt_FreeSDF(f.pixels, nullptr);
                if (!atlasFullReported)
                    Log::Error("font atlas is full; further new characters are not drawn");
                atlasFullReported = true;
                return nullptr;
            }
            for (int row = 0; row < f.h; ++row)
                std::copy_n(
                    f.pixels + static_cast<std::ptrdiff_t>(row) * f.w, f.w,
                    atlas.pixels.begin() + static_cast<std::ptrdiff_t>(penY + row) * atlas.width + penX);
            stbtt_FreeSDF(f.pixels, nullptr);
            b = {penX, penY, f.w, f.h, static_cast<float>(f.xoff), static_cast<float>(f.yoff)};
            penX += f.w + 1;
            rowHeight = std::max(rowHeight, f.h);
            // Counts only real pixel changes; a glyph without an outline leaves the version alone.
            ++atlas.version;
        }
        return &baked.emplace(glyph, b).first->second;
    }
};

Font::Font() : state_(std::make_unique<State>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(std::string_view assetPath) {
    std::string data, error;
    if (!AssetFiles::Read(assetPath, data, error)) {
        Log::Error("cannot open the font " + error);
        return nullptr;
    }
    return FromData(std::move(data), AssetFiles::Describe(assetPath));
}

std::shared_ptr<Font> Font::FromData(std::string data, std::string_view name) {
    // make_shared cannot reach the private constructor.
    auto font = std::shared_ptr<Font>(new Font());
    State& s = *font->state_;
    // The font info keeps pointing into these bytes, so they live in State beside it and must not
    // be changed or reallocated after stbtt_InitFont.
    s.data.assign(data.begin(), data.end());
    int offset = s.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(s.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&s.info, s.data.data(), offset)) {
        Log::Error("not a TrueType font: " + std::string(name));
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&s.info, &ascent, &descent, &gap);
    s.ascent = static_cast<float>(ascent);
    // Descent is normally negative, so the difference is the full height: 1900 and -500 give 2400.
    // The minimum of 1 keeps later divisions by it valid.
    s.unitsPerSize = static_cast<float>(std::max(1, ascent - descent));
    font->atlas_.width = font->atlas_.height = kAtlasSize;
    font->atlas_.pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failed load is remembered as well: later calls return null
        // without reading the file or logging again.
        tried = true;
        font = Load("fonts/DejaVuSans.ttf");
    }
    return font;
}

Vector2 Font::MeasureText(std::string_view text, float size) const {
    // A negative width means no wrapping; zero would wrap after every character that has width.
    return MeasureText(text, size, -1.0f);
}

Vector2 Font::MeasureText(std::string_view text, float size, float maxWidth) const {
    std::u32string cps;
    std::vector<int> glyphs;
    State& s = *state_;
    s.Prepare(text, cps, glyphs);
    // Lines would report one empty line here, which would give the text a height.
    if (cps.empty()) return {0, 0};
    float scale = size / s.unitsPerSize;
    bool wrap = maxWidth >= 0;
    // Lines works in font units, so the limit is scaled back from pixels; the scale test avoids
    // dividing by zero at size 0.
    auto lines = s.Lines(glyphs, cps, wrap && scale > 0 ? maxWidth / scale : 0, wrap);
    float widest = 0;
    for (Range r : lines)
        widest = std::max(widest, s.Width(glyphs, cps, r));
    return {widest * scale, size * static_cast<float>(lines.size())};
}

// Tries the largest size first, then does a binary search over whole sizes. From 10 to 20 with 13
// the largest that fits, it tests 20, 14, 11, 12 and 13.
float Font::FitSize(std::string_view text, Vector2 box, float minSize, float maxSize, bool wrap) const {
    maxSize = std::max(minSize, maxSize);
    auto fits = [&](float size) {
        Vector2 m = MeasureText(text, size, wrap ? box.x : -1.0f);
        // The small tolerance keeps rounding from rejecting text that fills the box exactly.
        return m.x <= box.x + 1e-3f && m.y <= box.y + 1e-3f;
    };
    if (fits(maxSize)) return maxSize;
    // Larger sizes fit less; search the whole pixel sizes between the ends.
    int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::floor(maxSize));
    // A whole maxSize has just failed and need not be tried again: 20 leaves 19 as the top, while
    // 20.5 keeps 20.
    if (static_cast<float>(hi) >= maxSize) --hi;
    float best = minSize;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (fits(static_cast<float>(mid))) {
            best = static_cast<float>(mid);
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

int Font::Prepare(std::string_view characters) {
    State& s = *state_;
    std::u32string cps;
    std::vector<int> glyphs;
    s.Prepare(characters, cps, glyphs);
    std::vector<int> fresh;
    // Compares glyphs, not characters, so several characters missing from the font add '?' just
    // once. Each glyph must appear once here, or its field would take atlas room twice.
    for (std::size_t i = 0; i < cps.size(); ++i)
        if (cps[i] != U' ' && cps[i] != U'\n' && !s.baked.contains(glyphs[i]) &&
            std::find(fresh.begin(), fresh.end(), glyphs[i]) == fresh.end())
            fresh.push_back(glyphs[i]);
    // The fields are the slow part (a fraction of a millisecond each) and need nothing but the
    // font's read-only data, so a few threads make them; they go into the atlas in the order asked.
    std::vector<State::Field> fields(fresh.size());
    // At most three helpers, half the hardware threads, and one for each 16 glyphs: 40 glyphs on 8
    // threads give min(3, 4, 2) = 2. An unknown thread count is reported as 0 and gives none.
    const std::size_t helpers =
        std::min<std::size_t>({3, std::thread::hardware_concurrency() / 2, fresh.size() / 16});
    auto make = [&](std::size_t first) {
        // Shares are interleaved: with two helpers the first share takes 0, 3, 6 and the next 1,
        // 4, 7. No element is written by two threads, so no lock is needed.
        for (std::size_t i = first; i < fresh.size(); i += helpers + 1)
            fields[i] = s.MakeField(fresh[i]);
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t <= helpers; ++t) {
        try {
            threads.emplace_back(make, t);
        } catch (const std::system_error&) {
            make(t);  // no thread to be had: this one's share is made here
        }
    }
    // The calling thread makes share 0. All threads are joined before placing starts, since the
    // fields must be complete and Place changes the atlas and the map.
    make(0);
    for (auto& thread : threads)
        thread.join();
    std::size_t before = s.baked.size();
    for (std::size_t i = 0; i < fresh.size(); ++i)
        s.Place(fresh[i], fields[i], atlas_);
    // Counts glyphs without an outline too, but not those that found no room.
    return static_cast<int>(s.baked.size() - before);
}

TextLayout Font::Layout(std::string_view text, Vector2 boxMin, Vector2 boxSize,
                        const TextLayoutOptions& options) {
    TextLayout layout;
    State& s = *state_;
    std::u32string cps;
    std::vector<int> glyphs;
    s.Prepare(text, cps, glyphs);
    if (cps.empty() || options.size <= 0) return layout;
    float scale = options.size / s.unitsPerSize;
    auto lines = s.Lines(glyphs, cps, options.wrap ? boxSize.x / scale : 0, options.wrap);
    float lineHeight = options.size * options.lineSpacing;
    // Spacing applies between lines only: three lines of size 20 at spacing 1.5 take 2 * 30 + 20 =
    // 80.
    float total = lineHeight * static_cast<float>(lines.size() - 1) + options.size;
    float top = boxMin.y + boxSize.y;
    // A total of 80 in a box 100 high starting at 0 puts the top at 90, leaving 10 on either side.
    // Text taller than the box sticks out equally at both ends.
    if (options.vertical == VerticalAlignment::Middle) top = boxMin.y + (boxSize.y + total) * 0.5f;
    if (options.vertical == VerticalAlignment::Bottom) top = boxMin.y + total;

    float bakeToSize = options.size / kBakeSize;
    float widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        Range r = lines[l];
        TextLine line;
        line.width = s.Width(glyphs, cps, r) * scale;
        widest = std::max(widest, line.width);
        line.x = boxMin.x;
        if (options.horizontal == HorizontalAlignment::Center) line.x += (boxSize.x - line.width) * 0.5f;
        if (options.horizontal == HorizontalAlignment::Right) line.x += boxSize.x - line.width;
        // The type's top edge is one ascent above the baseline; y points up, so later lines go
        // down by subtraction.
        line.baseline = top - lineHeight * static_cast<float>(l) - s.ascent * scale;
        line.firstGlyph = static_cast<int>(layout.glyphs.size());
        float pen = line.x;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            if (cps[i] != U' ') {
                // A glyph that has no outline or found no room adds no quad, yet the pen below
                // still moves on by its advance.
                if (const State::Baked* b = s.Bake(glyphs[i], atlas_); b && b->w > 0) {
                    PlacedGlyph g;
                    // The baked offset counts y downwards, hence the subtraction: a yoff of -30 at
                    // size 18 (factor 0.5) puts the quad's top 15 pixels above the baseline.
                    float left = pen + b->xoff * bakeToSize, topEdge = line.baseline - b->yoff * bakeToSize;
                    g.min = {left, topEdge - static_cast<float>(b->h) * bakeToSize};
                    g.max = {left + static_cast<float>(b->w) * bakeToSize, topEdge};
                    auto w = static_cast<float>(atlas_.width), h = static_cast<float>(atlas_.height);
                    // Atlas rows run from the top, so the quad's bottom corner takes the larger v.
                    g.uvMin = {static_cast<float>(b->x) / w, static_cast<float>(b->y + b->h) / h};
                    g.uvMax = {static_cast<float>(b->x + b->w) / w, static_cast<float>(b->y) / h};
                    layout.glyphs.push_back(g);
                }
            }
            pen += s.Advance(glyphs[i]) * scale;
            // Same kerning rule as Width, so the pen ends where the measured width says, apart
            // from trailing spaces.
            if (i + 1 < r.end) pen += s.Kern(glyphs[i], glyphs[i + 1]) * scale;
        }
        line.glyphCount = static_cast<int>(layout.glyphs.size()) - line.firstGlyph;
        layout.lines.push_back(line);
    }
    layout.size = {widest, total};
    return layout;
}

}  // namespace engine
