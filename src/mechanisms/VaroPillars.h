#pragma once

#include "framework/VaroMono.h"
#include "platform/Curve.h"
#include "platform/Math.h"
#include "platform/render/Sprite.h"

#include <string>
#include <vector>

namespace varo {

class BoxCollider;

// A pillar built when it is created from a top piece, a stack of tiles and optional spikes, that
// travels back and forth between two points along a curve, each leg lasting `time` seconds.
// Its clock is not reset with the level: after a retry it goes on from where the leg was.
class VaroPillars : public VaroMono {
public:
    Ref<SceneObject> top;
    float offsetColl = 0.0f;
    SpriteHandle tile;
    int iterations = 1;
    float offsetTop = 0.0f;
    float offsetTiles = 0.0f;
    float time = 2.0f;
    Curve curve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Vec3 start{};
    Vec3 end{};
    bool startFromEnd = false;
    float startAt = 0.0f;
    float currentAt = 0.0f;
    bool orient = false;
    std::string spikesTemplateTop;
    std::string spikesTemplateBottom;
    bool onTop = false;
    bool onBottom = false;
    float offsetSpikeTop = 0.0f;
    float offsetSpikeBottom = 0.0f;

    std::vector<Ref<SceneObject>> tiles;
    Ref<SceneObject> topSpike;
    Ref<SceneObject> bottomSpike;
    Ref<BoxCollider> coll;
    bool goStart = false;
    float currentTime = 0.0f;

    // Where a leg of travel stands after `a_progress` (0..1) of its time.
    Vec3 LegPosition(float a_progress) const;

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;
    // Pillars keep moving through a level pause.
    void Pause() override {}
    void UnPause() override {}

private:
    void Build();
    void BuildTiles(float& a_height, float& a_center);
    void BuildSpikes();

    Quat m_startRotation{}; // the rotation orienting starts from at every set-up
};

} // namespace varo
