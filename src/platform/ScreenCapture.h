#pragma once

#include <filesystem>
#include <functional>

namespace varo {

// Screen capture to an image file. The renderer installs the handler; without one a capture
// fails (returns false) and logs why.
class ScreenCapture {
public:
    using Handler = std::function<bool(const std::filesystem::path& pngFile)>;
    static void SetHandler(Handler handler);
    static bool Capture(const std::filesystem::path& pngFile);
};

} // namespace varo
