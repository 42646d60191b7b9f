#pragma once

#include <functional>

namespace varo {

// The row of cube icons a level shows while it is played. The pick-ups report to it; the level's
// painter, which sits higher, implements it and installs the finder, so the pick-ups never name
// the painter.
class CubeSlots {
public:
    using Finder = std::function<CubeSlots*()>;

    // A cube known from the save, reported while the level starts: one more icon, shown full.
    virtual void AddCubeForStart() = 0;
    // A cube picked up in play: the next icon shown full.
    virtual void CollectCube() = 0;
    // A collected cube given back by a level reset: the last full icon back to its silhouette.
    virtual void UnCollectCube() = 0;

    // The icons of the level in play; none without a finder or a level interface.
    static CubeSlots* Find();
    // Returns true so it can initialise a namespace-scope constant.
    static bool SetFinder(Finder finder);

protected:
    virtual ~CubeSlots() = default;
};

} // namespace varo
