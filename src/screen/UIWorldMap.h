#pragma once

#include "screen/UIManager.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace varo {

// The layer manager of the world map: the map page at the bottom, the pause page and the rating
// prompt over it, the exit and options pages over the pause page.
class UIWorldMap : public UIManager {
public:
    enum class TypeLayer : std::int32_t { None = 0, Map = 1, Pause = 2, Exit = 3, Options = 4, RateMe = 5 };
    static std::string_view NameOf(TypeLayer type);

    TypeLayer activeLayer = TypeLayer::None;
    bool pause = false;

    void ShowMap();
    void ShowPauseMenu();
    void ShowRateMe();
    void ShowOptions();
    void ShowExit();
    void Back() override;

    void OnFrame() override;

protected:
    void FirstFrame() override;

private:
    void Open(TypeLayer type, bool additional, bool hidePrevious);
    void LockCharacter(bool locked);
};

inline std::span<const EnumEntry> DescribeEnum(UIWorldMap::TypeLayer) {
    static const EnumEntry entries[] = {{"None", 0}, {"Map", 1},     {"Pause", 2},
                                        {"Exit", 3}, {"Options", 4}, {"RateMe", 5}};
    return entries;
}

} // namespace varo
