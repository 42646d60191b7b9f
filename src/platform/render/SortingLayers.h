#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varo {

// The drawing layers renderers are sorted into, back to front. The list comes from the
// "sortingLayers" array of data/layers.json when it has one, else the built-in order below.
// A name that is not in the list draws with "Default".
class SortingLayers {
public:
    static const std::vector<std::string>& Names();
    static int IndexOf(std::string_view name); // the position of "Default" for unknown names
    static bool IsKnown(std::string_view name);
    static void SetNames(std::vector<std::string> names); // tests, tools
    static void Reload();                                 // from the current engine's layers.json
};

} // namespace varo
