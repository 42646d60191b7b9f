#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneSingleton.h"

#include <string_view>

namespace varo {

class UIWorldMap;

// Counts finished levels across runs (stored preference "shown") and every `showAfter`-th one
// opens the world map's rating page, at most once per run and never again once the player has
// opened the store page from it (stored preference "done"). One per game: it lives in the root
// scene, and `Instance()` makes one when none is there.
class RateMeDispatcher : public Component {
public:
    static constexpr std::string_view k_ShownKey = "shown";
    static constexpr std::string_view k_DoneKey = "done";

    Ref<UIWorldMap> manager; // the map's manager; found in the loaded scenes when empty
    int showAfter = 7;

    static RateMeDispatcher* Instance();
    static RateMeDispatcher* single() { return s_single.Get(); }
    // The page was shown in this run (a new run starts with it clear).
    static inline bool alreadyDisplayed = false;

    static void LevelFinished();
    void Show();
    void ExplorerOpened();
    void Canceled();
    bool ShowPending() const { return m_showPending; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    UIWorldMap* Manager();

    static SceneSingleton<RateMeDispatcher> s_single;
    bool m_showPending = false;
};

} // namespace varo
