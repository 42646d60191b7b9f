/*
 * Remembers which level scene was entered last, so that a retry can load it again by build index.
 * The index comes from State_EnterLevel or, on the first frame, from the scene the registered
 * locator returns.
 */
#include "framework/VaroGameState.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

#include <utility>

namespace varo {

SceneSingleton<VaroGameState> VaroGameState::m_Single;

VARO_REGISTER_COMPONENT(VaroGameState) {
    type.Field("m_State", &VaroGameState::m_State)
        .Field("m_CurrentLevelSceneBuildIndex", &VaroGameState::m_CurrentLevelSceneBuildIndex)
        .Operation("State_EnterLevel", &VaroGameState::State_EnterLevel)
        .Operation("State_RetryCurrentLevel", &VaroGameState::State_RetryCurrentLevel);
}

namespace {

// Code, not state: set once by the boards' registration and kept for the process.
VaroGameState::BoardSceneLocator& BoardLocator() {
    static VaroGameState::BoardSceneLocator locator;
    return locator;
}

} // namespace

void VaroGameState::LocateCurrentBoardWith(BoardSceneLocator locator) {
    BoardLocator() = std::move(locator);
}

void VaroGameState::OnFirstFrame() {
    const BoardSceneLocator& locate = BoardLocator();
    // An empty std::function throws when called, so without a locator the state stays as set.
    if (!locate) {
        return;
    }
    if (const Scene* boardScene = locate()) {
        m_State = VaroGlobalState::LevelPaint;
        m_CurrentLevelSceneBuildIndex = boardScene->BuildIndex();
    }
}

void VaroGameState::OnCreate() {
    // A second one stays alive without being recorded.
    m_Single.Claim(*this);
}

void VaroGameState::OnDestroy() {
    m_Single.Release(*this);
}

void VaroGameState::State_EnterLevel(int a_sceneBuildIndex) {
    // Stored before the load, because a Single load replaces the loaded scenes and may take this
    // object with them. m_State is not changed here.
    m_CurrentLevelSceneBuildIndex = a_sceneBuildIndex;
    Engine::Current().Scenes().LoadScene(a_sceneBuildIndex, LoadMode::Single);
}

void VaroGameState::State_RetryCurrentLevel() {
    // Relies on an index set earlier; the default is -1.
    Engine::Current().Scenes().LoadScene(m_CurrentLevelSceneBuildIndex, LoadMode::Single);
}

} // namespace varo
