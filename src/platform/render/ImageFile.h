#pragma once

#include "platform/render/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace varo {

// PNG files in and out. Failures return empty results and say why in `error`.
std::optional<Image> LoadPng(const std::filesystem::path& file, std::string* error = nullptr);
bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error = nullptr);

// What a picture holds, to tell a drawn scene from a blank one.
struct ImageStats {
    int width = 0;
    int height = 0;
    int distinctColours = 0;      // counted on colours reduced to 5 bits a channel
    float otherThanCommonest = 0; // fraction of pixels that differ from the commonest colour
};
ImageStats MeasureImage(const Image& image);

} // namespace varo
