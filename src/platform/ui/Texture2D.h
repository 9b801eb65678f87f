#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// One pixel, 8 bits per channel.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

/// An RGBA image in memory, rows bottom to top (pixel (0, 0) is the bottom-left corner). Content draws
/// its pictures into one; a renderer uploads it and re-uploads when `version` has changed.
class Texture2D {
public:
    /// A texture cleared to transparent black. Sizes below 1 are raised to 1.
    static std::shared_ptr<Texture2D> Create(std::string name, int width, int height);
    /// A texture whose pixels `make` gives when they are first read or written (a picture kept
    /// compressed until it is shown). Pixels of the wrong count are refused with an error and read as
    /// transparent black.
    static std::shared_ptr<Texture2D> Deferred(std::string name, int width, int height,
                                               std::function<std::vector<Color32>()> make);

    const std::string& name() const { return name_; }
    /// Unique for the whole program run.
    std::uint64_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Counts the changes made to the pixels.
    std::uint64_t version() const { return version_; }
    const std::vector<Color32>& pixels() const;
    /// False while a deferred texture's pixels are still to be made.
    bool pixelsMade() const { return !make_; }

    /// Out-of-range coordinates are ignored (writes) or read as transparent black.
    void SetPixel(int x, int y, Color32 color);
    Color32 GetPixel(int x, int y) const;
    void Fill(Color32 color);
    /// Replaces every pixel; a buffer of the wrong size is refused with an error.
    void SetPixels(std::vector<Color32> pixels);

    /// Channel values in [0, 1] rounded to bytes.
    static Color32 ToColor32(const Color& color);

private:
    Texture2D(std::string name, int width, int height);
    void MakePixels() const;

    std::string name_;
    std::uint64_t id_;
    int width_;
    int height_;
    std::uint64_t version_ = 0;
    mutable std::vector<Color32> pixels_;
    mutable std::function<std::vector<Color32>()> make_;
};

}  // namespace engine
