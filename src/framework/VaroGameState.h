#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/SceneSingleton.h"

#include <cstdint>
#include <functional>
#include <span>

namespace varo {

enum class VaroGlobalState : std::int32_t { Init = 0, WorldMap = 1, LevelPaint = 2, LevelPlay = 3 };

inline std::span<const EnumEntry> DescribeEnum(VaroGlobalState) {
    static const EnumEntry entries[] = {{"Init", 0}, {"WorldMap", 1}, {"LevelPaint", 2}, {"LevelPlay", 3}};
    return entries;
}

class Scene;

// The scene-independent global game state, and the level scene last entered.
// The first instance becomes the single one; a second stays alive without being recorded.
// On its first frame a current board means a level being painted: the state becomes LevelPaint
// and the level scene is the board's.
class VaroGameState : public Component {
public:
    // The scene of the current board, or none; the boards, which sit above, state it.
    using BoardSceneLocator = std::function<const Scene*()>;
    static void LocateCurrentBoardWith(BoardSceneLocator locator);

    VaroGlobalState m_State = VaroGlobalState::Init;
    std::int32_t m_CurrentLevelSceneBuildIndex = -1;

    static VaroGameState* Single() { return m_Single.Get(); }
    VaroGlobalState State() const { return m_State; }

    // Entry points for controls in scene data.
    void State_EnterLevel(int a_sceneBuildIndex);
    void State_RetryCurrentLevel();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    static SceneSingleton<VaroGameState> m_Single;
};

} // namespace varo
