/*
 * Feeds small maps, written as JSON text, to CheckWaypointGraph and checks the list of problems it
 * returns, which is empty for a sound map. The file name passed in is only a label that starts
 * each message; no file is read here.
 */
#include "worldmap/WaypointGraphCheck.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The text is pasted inside the children array, so it must be objects separated by commas, without
// brackets of its own.
Json Map(const char* links) {
    // Waypoints A, B, C, D below "Map"; `links` gives each one's components.
    return Json::parse(std::string(R"({"objects": [{"name": "Map", "children": [)") + links + "]}]}");
}

// The links must form a tree: a link that closes a loop is named, with the waypoints it joins.
TEST(WaypointGraphCheck, RefusesLinksThatCloseALoop) {
    // B forks through its two link fields, and four waypoints with three links make a tree. A door
    // counts as a waypoint too.
    const Json tree = Map(R"(
        {"name": "A", "components": [{"type": "VaroWaypointScript", "m_WaypointUnlockedWhenLevelOver": "Map/B"}]},
        {"name": "B", "components": [{"type": "VaroWaypointScript", "m_WaypointUnlockedWhenLevelOver": "Map/C",
                                      "m_WaypointBonus": "Map/D"}]},
        {"name": "C", "components": [{"type": "VaroWaypointScriptDoor"}]},
        {"name": "D", "components": [{"type": "VaroWaypointScript"}]})");
    EXPECT_TRUE(CheckWaypointGraph(tree, "map.json").empty());

    // A to B and B to C are fine; the bonus link from C to A joins waypoints already connected, so
    // it alone is reported.
    const Json loop = Map(R"(
        {"name": "A", "components": [{"type": "VaroWaypointScript", "m_WaypointUnlockedWhenLevelOver": "Map/B"}]},
        {"name": "B", "components": [{"type": "VaroWaypointScript", "m_WaypointUnlockedWhenLevelOver": "Map/C"}]},
        {"name": "C", "components": [{"type": "VaroWaypointScriptDoor", "m_WaypointBonus": "Map/A"}]})");
    const std::vector<std::string> problems = CheckWaypointGraph(loop, "map.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "map.json: Map/C (m_WaypointBonus): the link to \"Map/A\" closes a loop in the waypoint "
              "links; the map's links must form a tree");

    // Direction does not matter: A to B already joins the pair, so B to A is one link too many.
    const Json both = Map(R"(
        {"name": "A", "components": [{"type": "VaroWaypointScript", "m_WaypointUnlockedWhenLevelOver": "Map/B"}]},
        {"name": "B", "components": [{"type": "VaroWaypointScript", "m_WaypointUnlockedWhenLevelOver": "Map/A"}]})");
    EXPECT_EQ(CheckWaypointGraph(both, "map.json").size(), 1u) << "a link back is a loop too";
}

} // namespace
} // namespace varo::test
