/*
 * Checks how a Font measures text, lays it out in a box and bakes glyphs into its atlas, using the
 * real DejaVu Sans rather than a stub. Measuring and layout must agree on widths and line breaks,
 * so several tests compare one against the other. Layout bakes the glyphs it lacks and measuring
 * bakes none, which the atlas version makes visible. Tests that count bakes load a font of their
 * own, since the count starts at zero only for a font that has laid out nothing yet.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Font.h"

using namespace engine;

namespace {

// The check here does not stop the test, because the fatal ASSERT macros only work in functions
// returning void. Callers therefore assert on the pointer again before they use it.
std::shared_ptr<Font> Dejavu() {
    auto font = Font::Default();
    EXPECT_NE(font, nullptr) << "DejaVu Sans ships with the assets";
    return font;
}

// The ink of every glyph of a layout.
std::pair<Vector2, Vector2> InkBounds(const TextLayout& layout) {
    // Both corners start far out on the wrong side, so the first glyph replaces them. A layout
    // without glyphs returns them as they are, with lo above hi.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const PlacedGlyph& g : layout.glyphs) {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
    }
    return {lo, hi};
}

}  // namespace

TEST(Font, MeasurementGrowsWithLengthAndSize) {
    auto font = Dejavu();
    ASSERT_NE(font, nullptr);
    Vector2 short14 = font->MeasureText("Bow", 14), long14 = font->MeasureText("Bow and arrow", 14);
    Vector2 short28 = font->MeasureText("Bow", 28);
    EXPECT_GT(short14.x, 10.0f);
    EXPECT_GT(long14.x, short14.x * 2);
    EXPECT_NEAR(short28.x, short14.x * 2, 0.01f) << "advances scale linearly with the size";
    EXPECT_FLOAT_EQ(short14.y, 14);
    EXPECT_FLOAT_EQ(short28.y, 28);
    // A line is exactly as tall as the text size, so two lines at 20 make 40.
    EXPECT_FLOAT_EQ(font->MeasureText("two\nlines", 20).y, 40);
    EXPECT_GT(font->MeasureText("WWW", 14).x, font->MeasureText("iii", 14).x)
        << "proportional, not fixed width";
    // Empty text is zero in height too, not one line tall.
    EXPECT_EQ(font->MeasureText("", 14), Vector2(0));
    EXPECT_FLOAT_EQ(font->MeasureText("end  ", 14).x, font->MeasureText("end", 14).x)
        << "trailing spaces take no room";
}

TEST(Font, ReadsUtf8AndReplacesWhatItCannotRead) {
    auto font = Dejavu();
    ASSERT_NE(font, nullptr);
    // "é" as two bytes is one glyph, as wide as the precomposed letter and nothing like two.
    float e = font->MeasureText("e", 20).x;
    float eAcute = font->MeasureText("\xC3\xA9", 20).x;
    EXPECT_NEAR(eAcute, e, 0.5f);
    EXPECT_GT(font->MeasureText("\xC3\x9F\xC3\xB1\xC2\xBF", 20).x, 2 * e) << "Latin-1 letters have glyphs";
    // A lone continuation byte and a truncated sequence are each one replacement glyph, not a crash.
    float bad = font->MeasureText("a\x80z\xE2\x82", 20).x;
    EXPECT_GT(bad, font->MeasureText("az", 20).x);
    // The hex escape \x80 ends at the z only because z is no hex digit; a letter from a to f there
    // would be read as part of it. The five glyphs are a, one for 0x80, z, and one each for 0xE2
    // and 0x82, whose third byte is missing.
    TextLayout layout = font->Layout("a\x80z\xE2\x82", {0, 0}, {200, 40}, {});
    EXPECT_EQ(layout.glyphs.size(), 5u) << "a, z and one replacement per bad byte";
}

TEST(Font, LaysOutAlignedInsideItsBox) {
    auto font = Dejavu();
    ASSERT_NE(font, nullptr);
    const Vector2 boxMin(100, 50), boxSize(300, 80);
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
        // An absolute position, like boxMin. Only the centred case reads it; the left and right
        // cases compare the line's edges instead and carry -1.
        float expectX;  // where the line's advance box should centre, relative to the box
        float expectY;  // where the ink's vertical middle should be, roughly
    };
    // The box spans x 100 to 400 and y 50 to 130, with y pointing up. A line of size 24 at the top
    // has its middle 12 below the edge, at 118; at the bottom it is at 62, and in the middle at
    // 90.
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, -1, 50 + 80 - 12},
        {HorizontalAlignment::Center, VerticalAlignment::Middle, 250, 90},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, -1, 50 + 12},
    };
    for (const Case& c : cases) {
        TextLayoutOptions options;
        options.size = 24;
        options.horizontal = c.h;
        options.vertical = c.v;
        TextLayout layout = font->Layout("Hello", boxMin, boxSize, options);
        // These two counts must hold before lines[0] is read and the ink bounds mean anything.
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_EQ(layout.glyphs.size(), 5u);
        const TextLine& line = layout.lines[0];
        EXPECT_NEAR(line.width, font->MeasureText("Hello", 24).x, 1e-3f);
        auto [lo, hi] = InkBounds(layout);
        if (c.h == HorizontalAlignment::Left) {
            EXPECT_NEAR(line.x, 100, 1e-3f);
        } else if (c.h == HorizontalAlignment::Right) {
            EXPECT_NEAR(line.x + line.width, 400, 1e-3f);
        } else {
            EXPECT_NEAR(line.x + line.width / 2, c.expectX, 1e-3f);
            EXPECT_NEAR((lo.x + hi.x) / 2, c.expectX, 2.5f) << "the ink is centred too";
        }
        EXPECT_NEAR((lo.y + hi.y) / 2, c.expectY, 4.0f);
        EXPECT_GE(lo.x, 96.0f) << "quads carry a few pixels of distance-field margin";
        EXPECT_LE(hi.x, 404.0f);
    }
}

TEST(Font, WrapsAtSpacesToKeepWithinTheBox) {
    auto font = Dejavu();
    ASSERT_NE(font, nullptr);
    TextLayoutOptions options;
    options.size = 20;
    options.wrap = true;
    const char* text = "the quick brown fox jumps over the lazy dog";
    // The one unit of slack keeps rounding from pushing "brown" to the next line, and is too
    // little to let "fox" in.
    float width = font->MeasureText("the quick brown", 20).x + 1;
    TextLayout layout = font->Layout(text, {0, 0}, {width, 400}, options);
    ASSERT_GE(layout.lines.size(), 3u);
    for (const TextLine& line : layout.lines)
        EXPECT_LE(line.width, width);
    EXPECT_NEAR(layout.lines[0].width, width - 1, 1e-3f) << "the first line takes the words that fit";
    // With y pointing up, the next line's baseline is lower by one text size.
    EXPECT_FLOAT_EQ(layout.lines[1].baseline, layout.lines[0].baseline - 20);
    // Compared exactly: measuring with a wrap width has to break the lines where the layout does.
    EXPECT_EQ(font->MeasureText(text, 20, width), layout.size);
    // A word wider than the box is broken inside rather than overflowing.
    TextLayout narrow = font->Layout("Unbreakable", {0, 0}, {30, 400}, options);
    EXPECT_GT(narrow.lines.size(), 1u);
    for (const TextLine& line : narrow.lines)
        EXPECT_LE(line.width, 30.0f);
    // Breaking inside the word loses no letter and adds no hyphen: all 11 are there.
    EXPECT_EQ(narrow.glyphs.size(), 11u);
}

TEST(Font, FitSizeFindsTheLargestSizeThatFits) {
    auto font = Dejavu();
    ASSERT_NE(font, nullptr);
    const Vector2 box(120, 40);
    float size = font->FitSize("Choose your bow", box, 8, 40, false);
    EXPECT_LT(size, 40.0f);
    EXPECT_LE(font->MeasureText("Choose your bow", size).x, box.x);
    // One unit more no longer fits, so the result is less than one unit short of the largest size
    // possible.
    EXPECT_GT(font->MeasureText("Choose your bow", size + 1).x, box.x);
    EXPECT_FLOAT_EQ(font->FitSize("Go", box, 8, 30, false), 30) << "what fits at full size keeps it";
    // When even the smallest size is too big, the lower limit comes back and the text overflows.
    EXPECT_FLOAT_EQ(font->FitSize("far too long to ever fit in this box", {10, 5}, 8, 30, true), 8);
}

TEST(Font, BakesEachNewCharacterIntoTheAtlasOnce) {
    auto font = Font::Load("fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->atlas().version, 0u) << "measuring alone bakes nothing";
    font->MeasureText("Bow", 20);
    EXPECT_EQ(font->atlas().version, 0u);
    TextLayout first = font->Layout("Bow", {0, 0}, {100, 30}, {});
    std::uint64_t version = font->atlas().version;
    // The version rises by one for each glyph baked: B, o and w.
    EXPECT_EQ(version, 3u);
    TextLayout again = font->Layout("woB", {0, 0}, {100, 30}, {});
    EXPECT_EQ(font->atlas().version, version) << "known glyphs are reused";
    // The glyph's quad shows ink: the distance field is above the outline somewhere inside it.
    const FontAtlas& atlas = font->atlas();
    const PlacedGlyph& b = first.glyphs[0];
    int inside = 0;
    // Walks the glyph's part of the atlas one texel at a time. The quad's upper edge has the
    // smaller v, so the walk runs from uvMax.y to uvMin.y; the other way round it would visit
    // nothing.
    for (float v = b.uvMax.y; v < b.uvMin.y; v += 1.0f / static_cast<float>(atlas.height))
        for (float u = b.uvMin.x; u < b.uvMax.x; u += 1.0f / static_cast<float>(atlas.width)) {
            auto x = static_cast<std::size_t>(u * static_cast<float>(atlas.width));
            auto y = static_cast<std::size_t>(v * static_cast<float>(atlas.height));
            inside += atlas.pixels[y * static_cast<std::size_t>(atlas.width) + x] > 128;
        }
    EXPECT_GT(inside, 50);
}

// Glyphs baked ahead, as the game does while its window opens, leave the first layout nothing to
// bake, and it places them as a layout that baked them itself.
TEST(Font, PreparedGlyphsLeaveTheFirstLayoutNothingToBake) {
    auto fresh = Font::Load("fonts/DejaVuSans.ttf"), prepared = Font::Load("fonts/DejaVuSans.ttf");
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(prepared, nullptr);
    // The eight are P, l, a, y, S, h, o and p; capital and small letters are separate glyphs.
    EXPECT_EQ(prepared->Prepare("Play\nShop Play"), 8) << "spaces, line breaks and repeats bake nothing";
    std::uint64_t version = prepared->atlas().version;
    TextLayout ahead = prepared->Layout("Shop", {0, 0}, {200, 40}, {.size = 24});
    EXPECT_EQ(prepared->atlas().version, version);
    TextLayout onDemand = fresh->Layout("Shop", {0, 0}, {200, 40}, {.size = 24});
    ASSERT_EQ(ahead.glyphs.size(), onDemand.glyphs.size());
    for (std::size_t i = 0; i < ahead.glyphs.size(); ++i) {
        // Only the placement is compared. The two atlases were filled in different orders, so the
        // same letter may lie elsewhere in each.
        EXPECT_EQ(ahead.glyphs[i].min, onDemand.glyphs[i].min) << i;
        EXPECT_EQ(ahead.glyphs[i].max, onDemand.glyphs[i].max) << i;
    }
    EXPECT_EQ(prepared->Prepare("Shop"), 0);
}

TEST(Font, MissingFileOrNoFontIsReportedNotFatal) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    // Each failed load logs exactly one error. This is fatal so that errors[1] exists when it is
    // read below.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(Font::FromData("not a font", "junk.ttf"), nullptr);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("junk.ttf"), std::string::npos) << log.errors[1];
}
