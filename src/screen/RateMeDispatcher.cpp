/*
 * Opens the world map's rating page after a set number of finished levels. Each dispatcher
 * subscribes to the finished-level event, but only the recorded one acts on it: LevelFinished
 * advances the stored count and calls Show on a multiple of `showAfter`. Show marks the page as
 * pending, and OnFrame retries until a world map with a stacked layer is there. ExplorerOpened
 * stores the mark that ends the counting, while Canceled drops a pending page and sends the map
 * back.
 */
#include "screen/RateMeDispatcher.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/files/Preferences.h"
#include "screen/UIWorldMap.h"
#include "worldmap/VaroWorldManager.h"

namespace varo {

SceneSingleton<RateMeDispatcher> RateMeDispatcher::s_single;

namespace {
const bool kReset = StaticState::OnReset([] { RateMeDispatcher::alreadyDisplayed = false; });
} // namespace

VARO_REGISTER_COMPONENT(RateMeDispatcher) {
    type.Field("manager", &RateMeDispatcher::manager)
        .Field("showAfter", &RateMeDispatcher::showAfter)
        .Operation("Show", &RateMeDispatcher::Show)
        .Operation("ExplorerOpened", &RateMeDispatcher::ExplorerOpened)
        .Operation("Canceled", &RateMeDispatcher::Canceled);
}

RateMeDispatcher* RateMeDispatcher::Instance() {
    if (RateMeDispatcher* found = s_single.Get()) {
        return found;
    }
    // A dispatcher in a loaded scene claims the slot only in its OnFirstFrame, so one may exist
    // unrecorded; searching first avoids making a second.
    if (Engine* engine = Engine::CurrentOrNull()) {
        if (auto* found = engine->Scenes().FindObjectOfType<RateMeDispatcher>()) {
            return found;
        }
    }
    return s_single.GetOrCreate(
        [] { return &SceneObject::Create("RateMeDispatcher").AddComponent<RateMeDispatcher>(); });
}

void RateMeDispatcher::OnCreate() {
    // The world map reports each finished level it applies; the dispatcher that is recorded
    // counts it.
    VaroWorldManager::FinishedLevelApplied().Subscribe(*this, [this] {
        if (s_single.IsRecorded(*this)) {
            LevelFinished();
        }
    });
}

void RateMeDispatcher::OnFirstFrame() {
    RateMeDispatcher* recorded = s_single.Get();
    // The whole object goes, not just the component, and the slot stays with the one already
    // recorded.
    if (recorded != nullptr && recorded != this) {
        SceneObject::Destroy(&Object());
        return;
    }
    s_single.Claim(*this);
}

void RateMeDispatcher::OnDestroy() {
    VaroWorldManager::FinishedLevelApplied().Unsubscribe(*this);
    s_single.Release(*this);
}

void RateMeDispatcher::LevelFinished() {
    if (alreadyDisplayed || Preferences::GetInt(k_DoneKey) == 1) {
        return;
    }
    const int n = Preferences::GetInt(k_ShownKey) + 1;
    RateMeDispatcher* dispatcher = Instance();
    // With `showAfter` at 7 the page is due at counts 7, 14 and so on. Counting stops for the run
    // once it has been shown, so the next run goes on from 8. The test for a positive value also
    // keeps the modulo from dividing by zero.
    if (dispatcher != nullptr && dispatcher->showAfter > 0 && n % dispatcher->showAfter == 0) {
        dispatcher->Show();
    }
    Preferences::SetInt(k_ShownKey, n);
    Preferences::Save();
}

UIWorldMap* RateMeDispatcher::Manager() {
    if (UIWorldMap* set = manager.Get()) {
        return set;
    }
    if (Engine* engine = Engine::CurrentOrNull()) {
        if (auto* map = engine->Scenes().FindObjectOfType<UIWorldMap>()) {
            manager.Reset(map);
            return map;
        }
    }
    return nullptr;
}

void RateMeDispatcher::Show() {
    alreadyDisplayed = true;
    m_showPending = true;
    // Tried at once in case the map is already up; otherwise the flag stays set for later frames.
    OnFrame();
}

// The page opens once the map's own pages are up: opened earlier, the map's first frame would
// close it again.
void RateMeDispatcher::OnFrame() {
    if (!m_showPending) {
        return;
    }
    UIWorldMap* map = Manager();
    if (map == nullptr || map->LayerStacked() == 0) {
        return;
    }
    m_showPending = false;
    map->ShowRateMe();
}

void RateMeDispatcher::ExplorerOpened() {
    Preferences::SetInt(k_DoneKey, 1);
    Preferences::Save();
}

void RateMeDispatcher::Canceled() {
    m_showPending = false;
    if (UIWorldMap* map = Manager()) {
        map->Back();
    }
}

} // namespace varo
