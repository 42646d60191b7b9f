#pragma once

#include "platform/render/RenderTypes.h"

#include <optional>
#include <vector>

namespace varo {

// The screen resolutions the options page offers and the one chosen, shared by every page and by
// the save store. The list is the display's modes, one entry per width x height (refresh rates
// set aside), smallest first; it is read once per run.
class ResolutionStart {
public:
    static void Init();
    // Init from a given list of modes instead of the display's (tests, and displays that report
    // no modes of their own).
    static void InitFrom(const std::vector<Resolution>& modes);
    static bool Initialised();

    static const std::vector<Resolution>& Resolutions();
    static int Index();
    static int Count();
    // Chooses the entry and gives its size to the display, keeping the full-screen state;
    // an index outside the list is ignored.
    static void SetResolution(int newIndex);
    // The index of the entry matching the display's current size; unchanged when none does.
    static void SetResolutionIndex();
    // The largest entry.
    static void SetResolutionBest();
    // The chosen entry; none when the display reported no mode at all.
    static std::optional<Resolution> Current();

    // One entry per width x height, smallest first (by width, then height).
    static std::vector<Resolution> Distinct(const std::vector<Resolution>& modes);
};

} // namespace varo
