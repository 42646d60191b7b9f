#pragma once

#include "platform/Math.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <vector>

namespace varo {

// A rectangle of whole pixels in image coordinates (rows downwards), half open: x0 <= x < x1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// A vertex ready for the rasteriser: image coordinates (pixel centres at .5), 1/w for
// perspective-correct texturing, texture coordinates (v = 0 at the texture's top row) and a
// colour that tints the texture (or is the colour when there is no texture).
struct RasterVertex {
    float x = 0.0f;
    float y = 0.0f;
    float q = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
    Rgba colour;
};

// An upright rectangle ready for the rasteriser: image x from x[0] to x[1] and rows from y[0]
// to y[1] (either way round), u running from u[0] at x[0] to u[1] at x[1] and v from v[0] at
// y[0] to v[1] at y[1], with one 1/w and one colour.
struct RasterRect {
    float x[2] = {0.0f, 0.0f};
    float y[2] = {0.0f, 0.0f};
    float u[2] = {0.0f, 1.0f};
    float v[2] = {0.0f, 1.0f};
    float q = 1.0f;
    Rgba colour;
};

enum class TextureFilter { Nearest, Bilinear };

class RasterWorkers;

// Software drawing into an image: triangles and quads, flat or textured, blended over what is
// there with straight alpha. Shared edges follow the top-left rule, so the two triangles of a
// quad never blend a pixel twice.
//
// Each call is worked out in full (edges, gradients, texture level) on the calling thread, then
// painted row by row. While recording, the painting waits for Paint, which splits the target
// into bands of rows over worker threads: every band paints every call in order and writes only
// its own rows, so a pixel comes out the same on any number of threads.
class Rasterizer {
public:
    explicit Rasterizer(Image& target);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    Image& Target() { return *m_target; }
    // Draws into another image from here on (with the whole of it as the clip); what was kept
    // for the last one is painted first. Keeps its storage, so one rasteriser serves many frames.
    void SetTarget(Image& target);
    void SetClip(const PixelRect& clip);
    const PixelRect& Clip() const { return m_clip; }
    void SetFilter(TextureFilter filter) { m_filter = filter; }
    TextureFilter Filter() const { return m_filter; }

    void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const Image* texture);
    // Corners in order around the quad; drawn as (a, b, c) and (a, c, d), with a faster path for
    // quads that land as upright rectangles.
    void Quad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
              const Image* texture);
    // The quad of corners (x[0], y[0]), (x[0], y[1]), (x[1], y[1]), (x[1], y[0]) painted as Quad
    // paints it, without working out which corner is which: for the many small quads of
    // particles.
    void UprightRect(const RasterRect& rect, const Image* texture);
    void FillRect(const PixelRect& rect, Rgba colour);  // blended
    void ClearRect(const PixelRect& rect, Pixel value); // overwritten

    // From here on calls are kept until Paint.
    void BeginRecording();
    bool Recording() const { return m_recording; }
    // Paints the kept calls in order, in bands over the workers' threads (on this thread alone
    // without workers), and stops recording.
    void Paint(RasterWorkers* workers);

private:
    struct Command;
    struct TriangleCommand;
    bool UprightQuad(const RasterVertex* v, const Image* texture);
    // The rectangle between xs[0] < xs[1] and ys[0] < ys[1] (rows down), u from uLeft to uRight
    // across it and v from vTop to vBottom down it.
    void PaintUpright(const float (&xs)[2], const float (&ys)[2], float uLeft, float uRight, float vTop,
                      float vBottom, const Rgba& c, const Image* texture);
    void Submit(Command&& command, const PixelRect& area);
    void PaintCommand(const Command& command, const PixelRect& band);

    Image* m_target;
    PixelRect m_clip;
    TextureFilter m_filter = TextureFilter::Bilinear;
    bool m_recording = false;
    std::vector<Command> m_commands;
    std::vector<TriangleCommand> m_triangles; // the recorded triangles, which calls point into
    std::vector<PixelRect> m_commandAreas;    // beside the calls, so a band skips others' quickly
    std::vector<std::vector<std::uint32_t>> m_bandCommands; // per band, the calls that reach it
};

} // namespace varo
