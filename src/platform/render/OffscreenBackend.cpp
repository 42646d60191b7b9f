/*
 * Holds a frame size and full-screen flag in memory: the constructor raises sizes below 1 to 1,
 * while SetResolution refuses them.
 */
#include "platform/render/RenderBackend.h"

#include <algorithm>

namespace varo {

OffscreenBackend::OffscreenBackend(int width, int height)
    : m_width(std::max(1, width)), m_height(std::max(1, height)) {}

std::vector<Resolution> OffscreenBackend::Resolutions() const {
    std::vector<Resolution> list = {{640, 360, 60}, {1280, 720, 60}, {1920, 1080, 60}};
    if (std::none_of(list.begin(), list.end(),
                     [&](const Resolution& r) { return r.width == m_width && r.height == m_height; })) {
        // A size outside the presets joins the list in width order: 800x600 lands between 640x360
        // and 1280x720.
        list.push_back({m_width, m_height, 60});
        std::sort(list.begin(), list.end(), [](const Resolution& a, const Resolution& b) {
            return a.width != b.width ? a.width < b.width : a.height < b.height;
        });
    }
    return list;
}

bool OffscreenBackend::SetResolution(int width, int height, bool fullScreen) {
    // A refused size leaves the previous size and mode untouched; 16384 itself is accepted.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    return true;
}

} // namespace varo
