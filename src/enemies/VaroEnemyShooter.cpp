/*
 * Ties a weapon to the enemy's life cycle and lets it hold back the walk. Setup restarts the
 * weapon, Pause and UnPause switch it off and on, and each frame its sighting of a target goes to
 * the walk as a stop request.
 */
#include "enemies/VaroEnemyShooter.h"

#include "enemies/VaroMoveWalk.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "scripted/GameActions.h"
#include "weapons/VaroWeapon.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroEnemyShooter) {
    type.Base<VaroEnemy>()
        .Field("m_weapon", &VaroEnemyShooter::m_weapon)
        .Field("m_walk", &VaroEnemyShooter::m_walk);
}

void VaroEnemyShooter::Init() {
    VaroEnemy::Init();
    // A weapon assigned in the scene data wins over the search.
    if (m_weapon.Get() == nullptr) {
        m_weapon.Reset(GameActions::GetComponentHierarchy<VaroWeapon>(Object()));
    }
}

void VaroEnemyShooter::RestartWeapon() {
    if (VaroWeapon* weapon = m_weapon.Get()) {
        weapon->SetEnabled(false);
        weapon->SetEnabled(true);
    }
}

void VaroEnemyShooter::Setup() {
    VaroEnemy::Setup();
    RestartWeapon();
}

void VaroEnemyShooter::Pause() {
    VaroEnemy::Pause();
    if (VaroWeapon* weapon = m_weapon.Get()) {
        weapon->SetEnabled(false);
    }
}

void VaroEnemyShooter::UnPause() {
    VaroEnemy::UnPause();
    if (VaroWeapon* weapon = m_weapon.Get()) {
        weapon->SetEnabled(true);
    }
}

void VaroEnemyShooter::OnFrame() {
    VaroMoveWalk* walk = m_walk.Get();
    if (walk == nullptr) {
        return;
    }
    const VaroWeapon* weapon = m_weapon.Get();
    // Written every frame, true or false, so it replaces what the walk last stored in the flag. A
    // disabled weapon counts as seeing nobody.
    walk->stop(weapon != nullptr && weapon->IsActiveAndEnabled() && weapon->targetInRange());
}

} // namespace varo
