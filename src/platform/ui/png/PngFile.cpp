/*
 * Reads a PNG from disk or memory into a texture, reporting failure through a null result and an
 * error text. The body of stb_image is compiled here, which must happen in only one source file of
 * a program. Its own file access is switched off, so ReadPng loads the bytes itself and hands them
 * to DecodePng.
 */
#include "platform/ui/PngFile.h"

#include <fstream>
#include <iterator>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& path, std::string name, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": cannot be opened";
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, std::move(name), path.string(), error);
}

std::shared_ptr<Texture2D> DecodePng(std::string_view bytes, std::string name, const std::string& what,
                                     std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!data) {
        error = what + ": not a readable PNG (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto texture = Texture2D::Create(std::move(name), width, height);
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // PNG rows run top to bottom.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Flips the rows, as textures start at the bottom: with height 4, row 0 is read from
            // row 3.
            const stbi_uc* p = data + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = {p[0], p[1], p[2], p[3]};
        }
    // The decoder's buffer belongs to this function, and its pixels are copied by now.
    stbi_image_free(data);
    texture->SetPixels(std::move(pixels));
    return texture;
}

}  // namespace engine
