#pragma once

#include "screen/UIManager.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace varo {

// The layer manager of a level: the game screen at the bottom, the pause page over it, the exit
// and options pages over the pause page. It follows the painter's paint mode and pauses the
// level while the pause page is open. Buttons of the pages call its operations.
class UIPlayer : public UIManager {
public:
    enum class TypeLayer : std::int32_t { None = 0, Game = 1, Pause = 2, Exit = 3, Options = 4 };
    static constexpr int kExecutionOrder = 100; // after the game screen's frame step
    static std::string_view NameOf(TypeLayer type);

    bool defaultPuzzle = false; // mirror of the painter's paint mode
    TypeLayer activePlayer = TypeLayer::None;
    bool paused = false;
    bool tuto = false;

    void ShowGame();
    void ShowPauseMenu();
    void ShowExit();
    void ShowOptions();
    void Back() override;
    void RestartGame();
    // The exit page's confirmation: quits the game (a way back to the menus comes with them).
    void ExitGame();
    void UITuto_Active();
    void UITuto_Deactive();

    void OnFrame() override;

protected:
    void FirstFrame() override;

private:
    void Open(TypeLayer type, bool additional, bool hidePrevious);
    void Resume();
};

inline std::span<const EnumEntry> DescribeEnum(UIPlayer::TypeLayer) {
    static const EnumEntry entries[] = {{"None", 0}, {"Game", 1}, {"Pause", 2}, {"Exit", 3}, {"Options", 4}};
    return entries;
}

} // namespace varo
