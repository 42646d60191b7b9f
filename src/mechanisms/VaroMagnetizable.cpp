/*
 * Lets go through the magnet, so its entry and the reference kept here disappear together.
 */
#include "mechanisms/VaroMagnetizable.h"

#include "mechanisms/VaroMagnet.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroMagnetizable) {}

void VaroMagnetizable::RemoveFromMagnet() {
    if (VaroMagnet* magnet = m_Magnet.Get()) {
        magnet->RemoveMagnetizable(this);
    }
    // Clears the reference even when the magnet found no matching entry.
    m_Magnet.Reset();
}

void VaroMagnetizable::OnDestroy() {
    RemoveFromMagnet();
    VaroMono::OnDestroy();
}

} // namespace varo
