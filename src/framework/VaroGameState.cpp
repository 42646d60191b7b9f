#include "framework/VaroGameState.h"

#include "platform/Engine.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"

namespace varo {

Ref<VaroGameState> VaroGameState::m_Single;
const bool VaroGameState::s_resetHook = StaticState::OnReset([] { m_Single.Reset(); });

VARO_REGISTER_COMPONENT(VaroGameState) {
    type.Field("m_State", &VaroGameState::m_State)
        .Field("m_CurrentLevelSceneBuildIndex", &VaroGameState::m_CurrentLevelSceneBuildIndex)
        .Operation("State_EnterLevel", &VaroGameState::State_EnterLevel)
        .Operation("State_RetryCurrentLevel", &VaroGameState::State_RetryCurrentLevel);
}

void VaroGameState::OnCreate() {
    if (!m_Single) {
        m_Single.Reset(this);
    }
}

void VaroGameState::OnDestroy() {
    if (m_Single.Get() == this) {
        m_Single.Reset();
    }
}

void VaroGameState::State_EnterLevel(int a_sceneBuildIndex) {
    m_CurrentLevelSceneBuildIndex = a_sceneBuildIndex;
    Engine::Current().Scenes().LoadScene(a_sceneBuildIndex, LoadMode::Single);
}

void VaroGameState::State_RetryCurrentLevel() {
    Engine::Current().Scenes().LoadScene(m_CurrentLevelSceneBuildIndex, LoadMode::Single);
}

} // namespace varo
