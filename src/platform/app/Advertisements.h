#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varo {

// The advertising service. There is no ad network: each request is logged and completes at
// once, so the moments the game asks for a video stay visible in the log and in tests.
class Advertisements {
public:
    enum class Result { Finished, Skipped, Failed };
    // Logs "Advertisement requested: PLACEMENT" and calls `done` (if any) before returning.
    static void ShowVideo(std::string_view placement, const std::function<void(Result)>& done = {});
    static int RequestCount();
    static const std::string& LastPlacement();
};

} // namespace varo
