/*
 * Holds one replaceable finder and asks it again on every lookup.
 */
#include "progress/CubeSlots.h"

#include <utility>

namespace varo {

namespace {

// Built on first call, so static initialisers elsewhere can install a finder.
CubeSlots::Finder& TheFinder() {
    static CubeSlots::Finder finder;
    return finder;
}

} // namespace

CubeSlots* CubeSlots::Find() {
    const Finder& finder = TheFinder();
    return finder ? finder() : nullptr;
}

bool CubeSlots::SetFinder(Finder finder) {
    TheFinder() = std::move(finder);
    return true;
}

} // namespace varo
