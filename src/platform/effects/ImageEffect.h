#pragma once

#include "platform/Component.h"
#include "platform/render/Image.h"
#include "platform/render/Rasterizer.h"

namespace varo {

// A full-screen effect on a camera: after the camera has drawn, each enabled effect on the
// camera's object, in component order, processes the camera's part of the frame. Effects run at
// the "High" quality level only (Display::QualityLevel).
class ImageEffect : public Component {
public:
    // False for effects that only keep their settings (docs/presentation.md lists them).
    virtual bool Draws() const { return true; }
    virtual void ProcessImage(Image& frame, const PixelRect& viewport) = 0;
};

} // namespace varo
