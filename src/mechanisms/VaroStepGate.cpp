/*
 * Steps one lerp value per frame from the weight on the gate's parts and places the pans from it.
 */
#include "mechanisms/VaroStepGate.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroStepGate) {
    type.Field("m_Speed", &VaroStepGate::m_Speed).Field("m_EditorColor", &VaroStepGate::m_EditorColor);
}

void VaroStepGate::OnCreate() {
    // The flag keeps a repeated call from searching for the parts again.
    if (!m_ObjectsFound) {
        m_Parts.FindParts(Object());
        m_ObjectsFound = true;
    }
}

void VaroStepGate::OnFrame() {
    m_CurLerp = BalanceBeam::Step(m_CurLerp, m_Parts.Weight(), m_Speed, Time::Delta());
    m_Parts.PlacePans(m_CurLerp);
}

} // namespace varo
