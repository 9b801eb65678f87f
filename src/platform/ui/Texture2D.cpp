/*
 * Holds pixels in memory, either from the start or made on first use by a stored function. Each
 * access to the pixels goes through MakePixels first, so the rest of the code can rely on a buffer
 * of width times height entries. Successful writes raise the version; making deferred pixels does
 * not.
 */
#include "platform/ui/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {
namespace {
// Content is read on a worker thread at start-up, while the main thread may make textures too.
std::atomic<std::uint64_t> lastTextureId = 0;

// Rounds to the nearest byte, so 0.5 becomes 127.5 and then 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::Create(std::string name, int width, int height) {
    return std::shared_ptr<Texture2D>(new Texture2D(std::move(name), width, height));
}

std::shared_ptr<Texture2D> Texture2D::Deferred(std::string name, int width, int height,
                                               std::function<std::vector<Color32>()> make) {
    // Constructed at the smallest size so that no full buffer is allocated; the real size is set
    // afterwards.
    auto texture = std::shared_ptr<Texture2D>(new Texture2D(std::move(name), 0, 0));
    texture->width_ = std::max(1, width);
    texture->height_ = std::max(1, height);
    texture->pixels_.clear();
    texture->make_ = std::move(make);
    return texture;
}

// Members are initialized in declaration order, so the raised width and height are ready when the
// buffer is sized from them.
Texture2D::Texture2D(std::string name, int width, int height)
    : name_(std::move(name)),
      id_(++lastTextureId),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void Texture2D::MakePixels() const {
    if (!make_) return;
    auto make = std::move(make_);
    // Cleared before the call, so the function runs once and a read of this texture from inside it
    // does not recurse.
    make_ = nullptr;
    std::vector<Color32> made = make();
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (made.size() != count) {
        Log::Error("Texture2D '" + name_ + "': made " + std::to_string(made.size()) + " pixels, expected " +
                   std::to_string(count));
        // Restores the expected count, which the index arithmetic in GetPixel and SetPixel depends
        // on.
        made.assign(count, Color32{});
    }
    pixels_ = std::move(made);
}

const std::vector<Color32>& Texture2D::pixels() const {
    MakePixels();
    return pixels_;
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    MakePixels();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        color;
    ++version_;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    MakePixels();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Texture2D::Fill(Color32 color) {
    MakePixels();
    std::fill(pixels_.begin(), pixels_.end(), color);
    ++version_;
}

void Texture2D::SetPixels(std::vector<Color32> pixels) {
    // Needed even though every pixel is replaced: it gives the size to compare with, and a
    // function still pending would later overwrite the new pixels.
    MakePixels();
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D '" + name_ + "': SetPixels with " + std::to_string(pixels.size()) +
                   " pixels, expected " + std::to_string(pixels_.size()));
        return;
    }
    pixels_ = std::move(pixels);
    ++version_;
}

Color32 Texture2D::ToColor32(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

}  // namespace engine
