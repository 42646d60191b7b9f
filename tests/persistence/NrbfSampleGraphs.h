#pragma once

#include "persistence/NrbfValue.h"

namespace varo::test {

// A record with one member of each common kind: strings (one repeated), primitives, an
// enumeration, a list of strings with spare capacity, and a null string.
inline NrbfValue ProfileGraph() {
    auto profile = NrbfObject::Make("Profile");
    profile->AddString("Name", "Ada")
        .AddInt32("Level", 3)
        .AddSingle("Speed", 1.5f)
        .AddBoolean("Active", true)
        .AddEnum("Kind", "Profile+Kind", 2)
        .Add("Tags", NrbfList::OfStrings({"x", "y", "x"}))
        .AddString("Nick", std::nullopt)
        .AddString("Best", "Ada");
    return profile;
}

inline std::shared_ptr<NrbfObject> CollectiblesEntry(std::int32_t type, std::string level, std::string cube) {
    auto entry = NrbfObject::Make("VaroCollectibles+CollectiblesData");
    entry->AddEnum("Type", "VaroCollectibles+VaroCollectiblesType", type)
        .AddString("LevelName", std::move(level))
        .AddString("CubeName", std::move(cube));
    return entry;
}

// A save record holding a list of two records of one class, which share a string.
inline NrbfValue CollectiblesGraph() {
    NrbfList gathered = NrbfList::OfObjects("VaroCollectibles+CollectiblesData");
    gathered.Add(CollectiblesEntry(0, "W01", "C1")).Add(CollectiblesEntry(1, "W01", "C2"));
    auto save = NrbfObject::Make("VaroSave+CollectiblesSaveData");
    save->AddInt32("NbrCollectiblesCubes", 1).Add("CollectiblesGathered", std::move(gathered));
    return save;
}

} // namespace varo::test
