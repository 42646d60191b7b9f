#include "progress/WorldData.h"

#include "platform/StaticState.h"
#include "progress/VaroSave.h"

#include <memory>

namespace varo {
namespace {

std::unique_ptr<WorldData> s_datas;
std::map<std::string, std::string> s_dataOverwritte;

const bool kReset = StaticState::OnReset([] {
    s_datas.reset();
    s_dataOverwritte.clear();
    WorldData::levelFinished.clear();
    WorldData::cubes.reset();
});

} // namespace

void WorldData::Reset() {
    if (slot != -1) {
        levelFinished.clear();
        cubes.reset();
    }
}

WorldData* WorldData::Datas() {
    return s_datas.get();
}

WorldData& WorldData::CreateDatas() {
    if (!s_datas) {
        s_datas = std::make_unique<WorldData>();
    }
    return *s_datas;
}

std::map<std::string, std::string>& WorldData::DataOverwrite() {
    return s_dataOverwritte;
}

void WorldData::SetDatasoverwrite(const std::string& dataToApply, const std::string& dataToTest) {
    s_dataOverwritte.try_emplace(dataToTest, dataToApply);
}

std::string WorldData::GetLevelNameProtection(const std::string& data) {
    if (s_datas) {
        if (auto it = s_dataOverwritte.find(data); it != s_dataOverwritte.end()) {
            return it->second;
        }
    }
    return data;
}

void WorldData::SetDatas(const std::string& data) {
    std::string finished = data;
    if (s_datas) {
        if (auto it = s_dataOverwritte.find(finished); it != s_dataOverwritte.end()) {
            finished = it->second;
            s_dataOverwritte.erase(it);
        }
    }
    levelFinished = finished == "Intro" ? std::string("W00_Intro") : finished;
    // The result belongs to the slot it was played in: without this, a map last loaded in
    // another slot would take the result for stale and clear it at the next map load.
    if (const VaroSave* save = VaroSave::Single()) {
        CreateDatas().slot = save->SaveSlotNbr();
    }
}

void WorldData::SetCubeToRegister(std::vector<CollectiblesData> collected) {
    cubes = std::move(collected);
}

} // namespace varo
