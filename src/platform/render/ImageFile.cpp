/*
 * Moves images between PNG files and memory through the stb libraries, and sums up how varied a
 * picture is. The two IMPLEMENTATION macros put the library bodies into this source file, so no
 * other source file of the program may define them too.
 */
#include "platform/render/ImageFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace varo {

std::optional<Image> LoadPng(const std::filesystem::path& file, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, so four bytes match one Pixel and the block can
    // be copied whole; `channels` receives the file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        if (error != nullptr) {
            *error = "cannot read PNG " + file.string() + ": " + stbi_failure_reason();
        }
        return std::nullopt;
    }
    Image image(width, height);
    std::memcpy(image.Data(), data, image.PixelCount() * sizeof(Pixel));
    stbi_image_free(data);
    return image;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
    if (image.Empty()) {
        if (error != nullptr) {
            *error = "cannot write " + file.string() + ": the image is empty";
        }
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        // With `ec` passed, a folder that cannot be made does not throw; the write below then
        // fails and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const int ok = stbi_write_png(file.string().c_str(), image.Width(), image.Height(), 4, image.Data(),
                                  image.Width() * static_cast<int>(sizeof(Pixel)));
    if (ok == 0) {
        if (error != nullptr) {
            *error = "cannot write " + file.string();
        }
        return false;
    }
    return true;
}

ImageStats MeasureImage(const Image& image) {
    ImageStats stats;
    stats.width = image.Width();
    stats.height = image.Height();
    // Returning here also keeps the fraction below from dividing by zero.
    if (image.Empty()) {
        return stats;
    }
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (std::size_t i = 0; i < image.PixelCount(); ++i) {
        const Pixel p = image.Data()[i];
        // Dropping the low three bits puts red 0 to 7 in one group and starts the next at 8. Alpha
        // is not part of the key.
        const std::uint32_t key = (PixelR(p) >> 3u) | ((PixelG(p) >> 3u) << 5u) | ((PixelB(p) >> 3u) << 10u);
        ++counts[key];
    }
    std::size_t commonest = 0;
    for (const auto& [key, count] : counts) {
        commonest = std::max(commonest, count);
    }
    stats.distinctColours = static_cast<int>(counts.size());
    // A picture of one colour gives 0; three like pixels out of four give 0.25.
    stats.otherThanCommonest = 1.0f - static_cast<float>(commonest) / static_cast<float>(image.PixelCount());
    return stats;
}

} // namespace varo
