/*
 * Runs a pick-up through three states: free, collected, and collected for good. Init registers it
 * in s_All and checks the save slot, Collect marks it taken, Setup undoes a collection that is not
 * locked, and Lock makes it permanent. Cubes also keep the CubeSlots display in step at each
 * change, if there is one. The static methods walk s_All to lock, list or count the pick-ups.
 */
#include "progress/VaroCollectibles.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "progress/CubeSlots.h"
#include "progress/PickupEffect.h"
#include "progress/WorldData.h"
#include "progress/VaroSave.h"

#include <algorithm>
#include <utility>

namespace varo {

std::vector<Ref<VaroCollectibles>> VaroCollectibles::s_All;
const bool VaroCollectibles::s_resetHook = StaticState::OnReset([] { s_All.clear(); });

VARO_REGISTER_COMPONENT(VaroCollectibles) {
    type.Field("m_Type", &VaroCollectibles::m_Type)
        .Field("m_CubeExplosion", &VaroCollectibles::m_CubeExplosion)
        .Field("m_HasGravity", &VaroCollectibles::m_HasGravity)
        .Operation("Lock", &VaroCollectibles::Lock);
}

namespace {

// Kept inside a function so that it is constructed before its first use, whatever the order in
// which static objects are initialised.
VaroCollectibles::LevelNameResolver& Resolver() {
    static VaroCollectibles::LevelNameResolver resolver;
    return resolver;
}

} // namespace

void VaroCollectibles::SetLevelNameResolver(LevelNameResolver resolver) {
    Resolver() = std::move(resolver);
}

std::string VaroCollectibles::LevelNameFor(const std::string& sceneName) {
    const LevelNameResolver& resolver = Resolver();
    // A level chained from another counts its pick-ups for the level that launched it.
    return resolver ? resolver(sceneName) : WorldData::GetLevelNameProtection(sceneName);
}

void VaroCollectibles::Init() {
    isCollected = false;
    const Scene* scene = Object().GetScene();
    // The record is made of type, level name and object name, and it is what gets compared with
    // the slot's entries. Renaming the object in the scene would therefore stop it from matching
    // records already saved.
    m_CollectibleInfo = CollectiblesData(
        m_Type, LevelNameFor(scene != nullptr ? scene->Name() : std::string()), Object().Name());
    s_All.emplace_back(this);
    m_rigidB.Reset(Object().GetComponent<Body>());
    isCollectedLOCK = false;

    VaroSave* save = VaroSave::Single();
    // With no save store or no slot chosen, the pick-up stays registered and free to collect.
    if (save == nullptr || save->SaveSlotNbr() < 0) {
        return;
    }
    for (const CollectiblesData& entry : save->GameData().CollectiblesData.CollectiblesGathered) {
        // The first match deactivates the object, so a duplicate record in the slot fails this
        // test and cannot add the same cube twice.
        if (entry.Equals(m_CollectibleInfo) && Object().ActiveSelf()) {
            isCollected = true;
            Object().SetActive(false);
            if (m_Type == VaroCollectiblesType::Cube) {
                if (CubeSlots* slots = CubeSlots::Find()) {
                    slots->AddCubeForStart();
                }
            }
            // Without the lock, Setup would bring the pick-up back and take its cube away again.
            isCollectedLOCK = true;
        }
    }
}

void VaroCollectibles::Setup() {
    // Say cube A is taken, Lock runs, then cube B is taken. The next Setup leaves A inactive and
    // collected, but shows B again and calls UnCollectCube once.
    if (!isCollectedLOCK) {
        Object().SetActive(true);
        if (isCollected) {
            isCollected = false;
            if (m_Type == VaroCollectiblesType::Cube) {
                if (CubeSlots* slots = CubeSlots::Find()) {
                    slots->UnCollectCube();
                }
            }
        }
    }
    // Applied to locked pick-ups too; one without a Body is left alone.
    if (Body* body = m_rigidB.Get()) {
        body->SetGravityScale(m_HasGravity ? 1.0f : 0.0f);
    }
}

void VaroCollectibles::OnTriggerEnter(Collider& other) {
    // The flag keeps a second contact from counting the same cube twice.
    if (other.Object().CompareTag("Player") && !isCollected) {
        Collect();
    }
}

void VaroCollectibles::Collect() {
    SpawnPickupEffect(m_CubeExplosion, Object());
    isCollected = true;
    Object().SetActive(false);
    if (m_Type == VaroCollectiblesType::Cube) {
        if (CubeSlots* slots = CubeSlots::Find()) {
            slots->CollectCube();
        }
    }
}

void VaroCollectibles::Lock() {
    // A pick-up not yet taken stays unlocked, so it can still be collected and reset later.
    if (isCollected) {
        isCollectedLOCK = true;
    }
}

void VaroCollectibles::LockCollectibles() {
    for (const Ref<VaroCollectibles>& entry : s_All) {
        // A Ref can outlive its pick-up and then gives null, so each walk over s_All checks it.
        if (VaroCollectibles* pickup = entry.Get()) {
            pickup->Lock();
        }
    }
}

std::vector<CollectiblesData> VaroCollectibles::CollectedRecords() {
    std::vector<CollectiblesData> records;
    for (const Ref<VaroCollectibles>& entry : s_All) {
        if (const VaroCollectibles* pickup = entry.Get(); pickup != nullptr && pickup->Collected()) {
            records.push_back(pickup->Datas());
        }
    }
    return records;
}

// Counts the registered pick-ups of a type whether collected or not.
int VaroCollectibles::CountOf(VaroCollectiblesType type) {
    return static_cast<int>(
        std::count_if(s_All.begin(), s_All.end(), [type](const Ref<VaroCollectibles>& entry) {
            const VaroCollectibles* pickup = entry.Get();
            return pickup != nullptr && pickup->m_Type == type;
        }));
}

void VaroCollectibles::OnDestroy() {
    // Removes this pick-up's entry along with those whose target is already gone.
    std::erase_if(s_All, [this](const Ref<VaroCollectibles>& entry) {
        return entry.Get() == this || entry.Get() == nullptr;
    });
    VaroMono::OnDestroy();
}

} // namespace varo
