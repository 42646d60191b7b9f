#pragma once

#include "screen/UIManager.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace varo {

// The layer manager of the main menu. While the main-menu page is alone on the stack, Cancel
// asks whether to quit instead of going back.
class UIMainMenu : public UIManager {
public:
    enum class TypeLayer : std::int32_t { MainMenu = 0, Saves = 1, Options = 2, Exit = 3, DeleteSave = 4 };
    static std::string_view NameOf(TypeLayer type);

    bool doExit = false;

    void ShowSaves();
    void ShowOptions();
    void ShowDeleteSaves();
    void ShowExit();
    void Back() override;
    void ExitGame();
    bool RemoveLayer() override;

    void OnFrame() override;

protected:
    void FirstFrame() override;
};

inline std::span<const EnumEntry> DescribeEnum(UIMainMenu::TypeLayer) {
    static const EnumEntry entries[] = {
        {"MainMenu", 0}, {"Saves", 1}, {"Options", 2}, {"Exit", 3}, {"DeleteSave", 4}};
    return entries;
}

} // namespace varo
