// The music follows the level manager: the scene kind and number it shows.
#include "audio/VaroManageMusic.h"
#include "flow/VaroManageLevels.h"

namespace varo {
namespace {

const bool kInstalled = [] {
    VaroManageMusic::SetSceneKindSource([]() -> std::optional<MusicSceneKind> {
        const VaroManageLevels* levels = VaroManageLevels::Single();
        if (levels == nullptr) {
            return std::nullopt;
        }
        return MusicSceneKind{levels->State(), levels->CurrentID()};
    });
    return true;
}();

} // namespace
} // namespace varo
