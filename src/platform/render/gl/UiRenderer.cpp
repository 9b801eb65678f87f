#include "platform/render/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Font.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// Every quad, glyph and slice of pie has one colour at all its corners: taken flat, the rasteriser
// sets up and interpolates only the texture coordinates, for the same pixels.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Flat colour, a sprite times colour (SPRITE defined) or text from the distance-field atlas (TEXT
// defined), each its own build: the rasteriser would shade every branch of a shared one, so each
// flat pixel would look up both textures.
const char* kFragmentShader = R"(
precision highp float;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uSprite;
uniform sampler2D uFont;
out vec4 outColor;
void main() {
    vec4 c = vColor;
#if defined(TEXT)
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    c.a *= smoothstep(0.5 - w, 0.5 + w, d);
#elif defined(SPRITE)
    c *= texture(uSprite, vUv);
#endif
    outColor = c;
}
)";

enum Mode : int { kFlat = 0, kSprite = 1, kText = 2, kModes = 3 };

struct Vertex {
    float x, y, u, v, r, g, b, a;
};

// What a graphic's vertices reach on screen.
struct Box {
    Vector2 low{0}, high{0};

    bool Overlaps(const Box& o) const {
        return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
    }
    void Add(const Box& o) {
        low = glm::min(low, o.low);
        high = glm::max(high, o.high);
    }
};

struct Batch {
    // Boxes kept one per graphic up to this many; the last one grows to hold the rest.
    static constexpr std::size_t kMostBoxes = 16;

    Mode mode = kFlat;
    GLuint texture = 0;
    std::vector<Vertex> vertices;
    Box all;  // its boxes together
    std::vector<Box> boxes;
    GLsizei first = 0;

    bool Overlaps(const Box& box) const {
        return all.Overlaps(box) &&
               std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Overlaps(box); });
    }
    void Add(const Box& box) {
        if (boxes.empty()) all = box;
        all.Add(box);
        if (boxes.size() < kMostBoxes)
            boxes.push_back(box);
        else
            boxes.back().Add(box);
    }
};

struct UploadedTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const Texture2D> source;
};

// Maps a point of `rect` to the same place of the texture rectangle `uv`.
Vector2 UvAt(Vector2 p, const Rect& rect, const Rect& uv) {
    Vector2 f((p.x - rect.x) / std::max(rect.width, 1e-6f), (p.y - rect.y) / std::max(rect.height, 1e-6f));
    return {uv.x + f.x * uv.width, uv.y + f.y * uv.height};
}

// Where a ray from the rectangle's centre at `angle` (radians, anticlockwise from +x) leaves it.
Vector2 EdgePoint(const Rect& r, float angle) {
    Vector2 dir(std::cos(angle), std::sin(angle));
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float t = std::min(std::abs(dir.x) > 1e-6f ? hw / std::abs(dir.x) : 1e9f,
                       std::abs(dir.y) > 1e-6f ? hh / std::abs(dir.y) : 1e9f);
    return r.center() + dir * t;
}

bool IsTurned(Transform& t) {
    return std::abs(std::abs(t.rotation().w) - 1.0f) > 1e-6f;
}

// An opaque flat rectangle over the whole screen: nothing drawn before it shows.
bool CoversScreen(Graphic& graphic) {
    auto* image = dynamic_cast<Image*>(&graphic);
    if (!image || image->sprite || image->type != Image::Type::Simple || image->drawColor().a < 1.0f ||
        IsTurned(image->transform()))
        return false;
    Rect r = image->drawRect();
    return r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(Screen::width()) &&
           r.y + r.height >= static_cast<float>(Screen::height());
}

// An image drawn as an opaque flat rectangle: it replaces every pixel under it.
bool IsOpaqueFlat(Image& image) {
    return !(image.sprite && image.sprite->texture()) &&
           (image.type == Image::Type::Simple || image.fillMethod != Image::FillMethod::Radial360) &&
           image.drawColor().a >= 1.0f && !IsTurned(image.transform());
}

// Whether no pixel centre lies between `a` and `b` (pixels along one axis): edges there cover the
// same pixels. The margin stays clear of where rasterisers snap vertices.
bool SamePixels(double a, double b) {
    constexpr double kMargin = 1.0 / 16;
    double low = std::min(a, b) - kMargin, high = std::max(a, b) + kMargin;
    return std::floor(high - 0.5) + 0.5 < low;
}

// Whether every pixel `inner` covers is covered by `outer` too; `scale` turns canvas units into
// pixels. Rectangles laid out by different paths can miss each other by a rounding error.
bool Covers(const Rect& outer, const Rect& inner, Vector2 scale) {
    auto side = [](float out, float in, bool low, float s) {
        return (low ? out <= in : out >= in) || SamePixels(double(out) * s, double(in) * s);
    };
    return side(outer.x, inner.x, true, scale.x) && side(outer.y, inner.y, true, scale.y) &&
           side(outer.x + outer.width, inner.x + inner.width, false, scale.x) &&
           side(outer.y + outer.height, inner.y + inner.height, false, scale.y);
}

// Leaves out the images that a later opaque flat one hides entirely, such as a bar's back under a
// full bar: fewer quads to set up and pixels to shade, and the picture is the same. `covers` is
// scratch space.
void DropHidden(std::vector<Graphic*>& graphics, Vector2 scale, std::vector<Rect>& covers) {
    covers.clear();
    bool any = false;
    for (std::size_t i = graphics.size(); i-- > 0;) {
        auto* image = dynamic_cast<Image*>(graphics[i]);
        if (!image || IsTurned(image->transform())) continue;
        // What any of its fills draws lies within this.
        Rect drawn = image->filledRect();
        if (std::any_of(covers.begin(), covers.end(),
                        [&](const Rect& c) { return Covers(c, drawn, scale); })) {
            graphics[i] = nullptr;
            any = true;
        } else if (IsOpaqueFlat(*image)) {
            covers.push_back(drawn);
        }
    }
    if (any) std::erase(graphics, nullptr);
}

// The canvases' graphics in draw order, from the last one that covers the screen on, into `all`.
void VisibleGraphics(bool& covered, std::vector<Graphic*>& all) {
    all.clear();
    for (Canvas* canvas : Canvas::AllInDrawOrder())
        for (Graphic* graphic : canvas->GraphicsInDrawOrder())
            all.push_back(graphic);
    covered = false;
    for (std::size_t i = all.size(); i-- > 0;) {
        if (CoversScreen(*all[i])) {
            covered = true;
            all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

}  // namespace

struct UiRenderer::Impl {
    // By mode.
    GLuint programs[kModes] = {};
    GLint uScreen[kModes] = {-1, -1, -1};
    GLuint vao = 0, vbo = 0, fontTexture = 0;
    Vector2 screen{-1};  // what uScreen holds
    std::uint64_t fontVersion = 0;
    const Font* uploadedFont = nullptr;
    std::unordered_map<std::uint64_t, UploadedTexture> textures;
    // The graphic being added, in its mode and texture; then placed into a batch.
    std::vector<Vertex> vertices;
    Mode mode = kFlat;
    GLuint texture = 0;
    // The frame's draws, the first `used` of them (the others keep their storage for later frames).
    std::vector<Batch> batches;
    std::size_t used = 0;
    std::vector<Vertex> all;
    // The frame's graphics, and the opaque rectangles over them (kept for their storage).
    std::vector<Graphic*> graphics;
    std::vector<Rect> covers;

    // Turns with the object's rotation about its pivot; rectangles themselves stay axis-aligned.
    bool rotated = false;
    Quaternion rotation{1, 0, 0, 0};
    Vector2 pivot{0};

    void Emit(Vector2 p, Vector2 uv, Color c) {
        if (rotated) {
            Vector3 turned = rotation * Vector3(p - pivot, 0.0f);
            p = pivot + Vector2(turned);
        }
        vertices.push_back({p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }

    void Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) {
        Vector2 a = min, b{max.x, min.y}, d{min.x, max.y};
        Vector2 ua = uvMin, ub{uvMax.x, uvMin.y}, ud{uvMin.x, uvMax.y};
        Emit(a, ua, c);
        Emit(b, ub, c);
        Emit(max, uvMax, c);
        Emit(a, ua, c);
        Emit(max, uvMax, c);
        Emit(d, ud, c);
    }

    void UseBatch(Mode wanted, GLuint sprite = 0) {
        mode = wanted;
        texture = sprite;
    }

    // The graphic joins the last draw of its mode and texture unless a graphic in a draw after that
    // one reaches where it lies: it is drawn earlier, but over the same pixels in the same order. The
    // HUD's panels and labels alternate, and each draw costs the rasteriser's calling thread. Boxes
    // are tested one by one: the union of a row of labels would also hold the panels between them.
    void Place() {
        if (vertices.empty()) return;
        Box box{{vertices[0].x, vertices[0].y}, {vertices[0].x, vertices[0].y}};
        for (const Vertex& v : vertices)
            box.Add({{v.x, v.y}, {v.x, v.y}});
        // A pixel of margin: graphics that only touch keep their order too.
        box.low -= Vector2(1);
        box.high += Vector2(1);
        Batch* target = nullptr;
        for (std::size_t i = used; i-- > 0;) {
            Batch& b = batches[i];
            if (b.mode == mode && b.texture == texture) {
                target = &b;
                break;
            }
            if (b.Overlaps(box)) break;
        }
        if (!target) {
            if (used == batches.size()) batches.emplace_back();
            target = &batches[used++];
            target->mode = mode;
            target->texture = texture;
            target->vertices.clear();
            target->boxes.clear();
        }
        target->vertices.insert(target->vertices.end(), vertices.begin(), vertices.end());
        target->Add(box);
        vertices.clear();
    }

    GLuint TextureFor(const std::shared_ptr<const Texture2D>& texture) {
        UploadedTexture& entry = textures[texture->id()];
        if (entry.name && entry.version == texture->version()) return entry.name;
        if (!entry.name) glGenTextures(1, &entry.name);
        glBindTexture(GL_TEXTURE_2D, entry.name);
        // Rows are stored bottom first, which is where GL puts row 0: v grows upwards as on screen.
        gl::UploadClampedImage(GL_RGBA8, texture->width(), texture->height(), GL_RGBA,
                               texture->pixels().data());
        entry.version = texture->version();
        entry.source = texture;
        return entry.name;
    }

    void DropUnusedTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void AddImage(Image& image) {
        Color c = image.drawColor();
        if (c.a <= 0) return;
        Rect area = image.drawRect();
        if (area.width <= 0 || area.height <= 0) return;
        Rect uv{0, 0, 1, 1};
        if (image.sprite && image.sprite->texture()) {
            UseBatch(kSprite, TextureFor(image.sprite->texture()));
            uv = image.sprite->uvRect();
        } else {
            UseBatch(kFlat);
        }
        bool radial = image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360;
        if (!radial) {
            Rect r = image.filledRect();
            if (r.width <= 0 || r.height <= 0) return;
            Quad(r.min(), r.max(), UvAt(r.min(), area, uv), UvAt(r.max(), area, uv), c);
            return;
        }
        float amount = image.fillAmount();
        if (amount <= 0) return;
        // A pie from the centre, starting at the bottom or the top edge; clockwise as seen on screen
        // (y up) turns the angle down. The rectangle's corners are breaks of its outline.
        float start = image.fillOrigin == Image::FillOrigin::RightOrTop ? Math::kPi / 2 : -Math::kPi / 2;
        float turn = image.fillClockwise ? -1.0f : 1.0f;
        float sweep = amount * 2 * Math::kPi;
        float corner = std::atan2(area.height, area.width);
        std::vector<float> steps{0.0f, sweep};
        for (float a : {corner, Math::kPi - corner, Math::kPi + corner, 2 * Math::kPi - corner}) {
            float s = std::fmod((a - start) * turn + 4 * Math::kPi, 2 * Math::kPi);
            if (s > 0 && s < sweep) steps.push_back(s);
        }
        std::sort(steps.begin(), steps.end());
        Vector2 centre = area.center();
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
            Vector2 p0 = EdgePoint(area, start + turn * steps[i]),
                    p1 = EdgePoint(area, start + turn * steps[i + 1]);
            Emit(centre, UvAt(centre, area, uv), c);
            Emit(p0, UvAt(p0, area, uv), c);
            Emit(p1, UvAt(p1, area, uv), c);
        }
    }

    // A text's last layout, kept while its inputs and the atlas stay the same: most labels do not
    // change from one frame to the next.
    struct CachedText {
        std::string text;
        Rect rect;
        float scale = 0, fontSize = 0, minFontSize = 0;
        bool bestFit = false;
        TextAnchor alignment = TextAnchor::UpperLeft;
        const Font* font = nullptr;
        std::uint64_t atlasVersion = 0;
        std::uint64_t frame = 0;
        std::vector<PlacedGlyph> glyphs;

        bool Matches(const Text& t, const Rect& r, float s, const Font& f) const {
            return font == &f && atlasVersion == f.atlas().version && rect.x == r.x && rect.y == r.y &&
                   rect.width == r.width && rect.height == r.height && scale == s && fontSize == t.fontSize &&
                   minFontSize == t.minFontSize && bestFit == t.bestFit && alignment == t.alignment &&
                   text == t.text;
        }
    };
    std::unordered_map<const Text*, CachedText> texts;
    std::uint64_t frame = 0;

    void DropUnusedTexts() {
        std::erase_if(texts, [&](const auto& entry) { return entry.second.frame != frame; });
    }

    void AddText(Text& text, Font& font) {
        Color c = text.drawColor();
        if (c.a <= 0 || text.text.empty()) return;
        Rect r = text.screenRect();
        float scale = text.rectTransform().screenScale().y;
        CachedText& cached = texts[&text];
        cached.frame = frame;
        if (!cached.Matches(text, r, scale, font)) {
            cached.glyphs = LayOut(text, font, r, scale).glyphs;
            cached.text = text.text;
            cached.rect = r;
            cached.scale = scale;
            cached.fontSize = text.fontSize;
            cached.minFontSize = text.minFontSize;
            cached.bestFit = text.bestFit;
            cached.alignment = text.alignment;
            cached.font = &font;
            cached.atlasVersion = font.atlas().version;  // after the glyphs it baked
        }
        UseBatch(kText);
        for (const PlacedGlyph& g : cached.glyphs)
            Quad(g.min, g.max, g.uvMin, g.uvMax, c);
    }

    static TextLayout LayOut(const Text& text, Font& font, const Rect& r, float scale) {
        bool wrap = r.width > 0;
        TextLayoutOptions options;
        options.size = text.fontSize * scale;
        if (text.bestFit)
            options.size =
                font.FitSize(text.text, r.size(), text.minFontSize * scale, text.fontSize * scale, wrap);
        Vector2 anchor = AnchorFractionFromTopLeft(text.alignment);
        options.horizontal = anchor.x < 0.25f   ? HorizontalAlignment::Left
                             : anchor.x > 0.75f ? HorizontalAlignment::Right
                                                : HorizontalAlignment::Center;
        options.vertical = anchor.y < 0.25f   ? VerticalAlignment::Top
                           : anchor.y > 0.75f ? VerticalAlignment::Bottom
                                              : VerticalAlignment::Middle;
        options.wrap = wrap;
        return font.Layout(text.text, r.min(), r.size(), options);
    }

    void UploadFont(const Font& font) {
        const FontAtlas& atlas = font.atlas();
        if (uploadedFont == &font && fontVersion == atlas.version) return;
        if (!fontTexture) glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        gl::UploadClampedImage(GL_R8, atlas.width, atlas.height, GL_RED, atlas.pixels.data());
        uploadedFont = &font;
        fontVersion = atlas.version;
    }
};

UiRenderer::UiRenderer() : font(Font::Default()), impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    const char* builds[kModes] = {"", "#define SPRITE 1\n", "#define TEXT 1\n"};
    for (int mode = 0; mode < kModes; ++mode) {
        GLuint program = d.programs[mode] = gl::LinkProgram(
            kVertexShader, (std::string("#version 300 es\n") + builds[mode] + kFragmentShader).c_str());
        d.uScreen[mode] = glGetUniformLocation(program, "uScreen");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uSprite"), 0);
        glUniform1i(glGetUniformLocation(program, "uFont"), 1);
    }
    glGenVertexArrays(1, &d.vao);
    glGenBuffers(1, &d.vbo);
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    Impl& d = *impl_;
    ReleaseTextures();
    if (d.fontTexture) glDeleteTextures(1, &d.fontTexture);
    glDeleteBuffers(1, &d.vbo);
    glDeleteVertexArrays(1, &d.vao);
    for (GLuint program : d.programs)
        glDeleteProgram(program);
}

void UiRenderer::ReleaseTextures() {
    for (auto& [id, entry] : impl_->textures)
        glDeleteTextures(1, &entry.name);
    impl_->textures.clear();
}

bool UiRenderer::HidesScene() {
    Canvas::ForceUpdateCanvases();
    bool covered = false;
    VisibleGraphics(covered, impl_->graphics);
    return covered;
}

void UiRenderer::Draw(int width, int height) {
    Impl& d = *impl_;
    d.vertices.clear();
    d.used = 0;
    d.DropUnusedTextures();
    ++d.frame;
    Canvas::ForceUpdateCanvases();
    bool covered = false;
    VisibleGraphics(covered, d.graphics);
    DropHidden(d.graphics,
               {static_cast<float>(width) / static_cast<float>(std::max(1, Screen::width())),
                static_cast<float>(height) / static_cast<float>(std::max(1, Screen::height()))},
               d.covers);
    for (Graphic* graphic : d.graphics) {
        Transform& t = graphic->transform();
        d.rotation = t.rotation();
        d.rotated = IsTurned(t);
        if (d.rotated) d.pivot = graphic->rectTransform().screenPivot();
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            d.AddImage(*image);
        } else if (auto* text = dynamic_cast<Text*>(graphic); text && font) {
            d.AddText(*text, *font);
        }
        d.Place();
    }
    d.DropUnusedTexts();
    if (d.used == 0) return;
    d.all.clear();
    for (std::size_t i = 0; i < d.used; ++i) {
        Batch& b = d.batches[i];
        b.first = static_cast<GLsizei>(d.all.size());
        d.all.insert(d.all.end(), b.vertices.begin(), b.vertices.end());
    }
    if (font) d.UploadFont(*font);

    glViewport(0, 0, width, height);
    // What lies under a cover is never seen: a tiled GPU need not load it.
    if (covered) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (screen != d.screen) {
        for (int mode = 0; mode < kModes; ++mode) {
            glUseProgram(d.programs[mode]);
            glUniform2f(d.uScreen[mode], screen.x, screen.y);
        }
        d.screen = screen;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.fontTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.all.size() * sizeof(Vertex)), d.all.data(),
                 GL_STREAM_DRAW);
    GLuint bound = 0, program = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    for (std::size_t i = 0; i < d.used; ++i) {
        const Batch& b = d.batches[i];
        if (d.programs[b.mode] != program) glUseProgram(program = d.programs[b.mode]);
        if (b.texture != bound) glBindTexture(GL_TEXTURE_2D, b.texture);
        bound = b.texture;
        glDrawArrays(GL_TRIANGLES, b.first, static_cast<GLsizei>(b.vertices.size()));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
