#pragma once

#include "framework/VaroMono.h"
#include "platform/Ref.h"
#include "progress/CollectiblesRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace varo {

class Body;

// A pick-up of a level: a memory cube (the currency of the world map's doors) or a clue. A cube
// the hero touches counts for the attempt at once and gives its icon back if the level resets;
// it stays collected once the hero reaches the next board (Lock); the level's end reports every
// collected pick-up, and the world map adds them to the slot. A pick-up whose record the slot
// already holds leaves the level as it starts.
class VaroCollectibles : public VaroMono {
public:
    using VaroCollectiblesType = varo::VaroCollectiblesType;
    using CollectiblesData = varo::CollectiblesData;
    // Gives the name a scene's pick-ups are recorded under: a scene chained from another level
    // records under the launching level. The world map installs it; without it, the scene's own.
    using LevelNameResolver = std::function<std::string(const std::string& sceneName)>;

    // Scene data.
    VaroCollectiblesType m_Type = VaroCollectiblesType::Cube;
    std::string m_CubeExplosion; // template spawned where the pick-up was taken
    bool m_HasGravity = false;

    bool Collected() const { return isCollected; }
    bool Locked() const { return isCollectedLOCK; }
    const CollectiblesData& Datas() const { return m_CollectibleInfo; }

    // Every live pick-up, in order of creation.
    static const std::vector<Ref<VaroCollectibles>>& All() { return s_All; }
    // Collections made so far survive later resets of this visit.
    static void LockCollectibles();
    void Lock();
    // The records of every collected pick-up, in registry order: what the level's end reports.
    static std::vector<CollectiblesData> CollectedRecords();
    static int CountOf(VaroCollectiblesType type);

    static void SetLevelNameResolver(LevelNameResolver resolver);
    static std::string LevelNameFor(const std::string& sceneName);

    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override {}
    void UnPause() override {}

private:
    void Collect();

    CollectiblesData m_CollectibleInfo;
    Ref<Body> m_rigidB;
    bool isCollected = false;
    bool isCollectedLOCK = false;

    static std::vector<Ref<VaroCollectibles>> s_All;
    static const bool s_resetHook;
};

} // namespace varo
