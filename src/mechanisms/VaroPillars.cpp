/*
 * Init builds the pillar and OnFrame moves it. Building starts from the top sprite's size, lets
 * the tile stack lengthen the collider and shift its centre, and places the spikes last. Travel is
 * split into legs: currentTime runs through a leg, currentAt is the share of it that is done, and
 * goStart picks its direction. Setup restores the rotation that Init saved, so Init has to run
 * first.
 */
#include "mechanisms/VaroPillars.h"

#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(VaroPillars) {
    type.Field("top", &VaroPillars::top)
        .Field("offsetColl", &VaroPillars::offsetColl)
        .Field("tile", &VaroPillars::tile)
        .Field("iterations", &VaroPillars::iterations)
        .Field("offsetTop", &VaroPillars::offsetTop)
        .Field("offsetTiles", &VaroPillars::offsetTiles)
        .Field("time", &VaroPillars::time)
        .Field("curve", &VaroPillars::curve)
        .Field("start", &VaroPillars::start)
        .Field("end", &VaroPillars::end)
        .Field("startFromEnd", &VaroPillars::startFromEnd)
        .Field("startAt", &VaroPillars::startAt)
        .Field("orient", &VaroPillars::orient)
        .Field("spikesTemplateTop", &VaroPillars::spikesTemplateTop)
        .Field("spikesTemplateBottom", &VaroPillars::spikesTemplateBottom)
        .Field("onTop", &VaroPillars::onTop)
        .Field("onBottom", &VaroPillars::onBottom)
        .Field("offsetSpikeTop", &VaroPillars::offsetSpikeTop)
        .Field("offsetSpikeBottom", &VaroPillars::offsetSpikeBottom)
        .Field("tiles", &VaroPillars::tiles)
        .Field("coll", &VaroPillars::coll);
}

void VaroPillars::Init() {
    m_startRotation = GetTransform().Rotation();
    Build();
}

void VaroPillars::Build() {
    // A collider assigned in the data is reused; one is added just when the reference is empty.
    if (!coll) {
        coll.Reset(&Object().AddComponent<BoxCollider>());
    }
    const SpriteRenderer* topSprite = top ? top->GetComponent<SpriteRenderer>() : nullptr;
    // The top sprite gives the collider its width and starting height, so without it nothing more
    // is built.
    if (topSprite == nullptr) {
        Log::Error("Pillar " + Object().Name() + " needs a top piece with a sprite.");
        return;
    }
    const Vec2 topSize = topSprite->SpriteSize();
    float height = topSize.y + offsetColl;
    float center = offsetColl / 2.0f + height / 2.0f;
    BuildTiles(height, center);
    coll->size = {topSize.x, height};
    coll->SetOffset({0.0f, center});
    BuildSpikes();
}

void VaroPillars::BuildTiles(float& a_height, float& a_center) {
    // Tiles already listed are rebuilt, whatever their number, so the stack always has
    // `iterations` tiles and the collider always covers them.
    for (const Ref<SceneObject>& old : tiles) {
        if (SceneObject* o = old.Get()) {
            SceneObject::Destroy(o);
        }
    }
    tiles.clear();
    if (iterations <= 0 || !top) {
        return;
    }
    const Vec3 topPos = top->GetTransform().Position();
    const float scaleY = GetTransform().LossyScale().y;
    float y = topPos.y;
    for (int i = 0; i < iterations; ++i) {
        SceneObject& t = SceneObject::Create("Tile_" + std::to_string(i), &Object());
        t.GetTransform().SetLocalScale({1.0f, 1.0f, 0.0f});
        t.AddComponent<SpriteRenderer>().sprite = tile;
        // The first tile hangs offsetTop below the top piece, and later ones offsetTiles below the
        // tile before.
        const float drop = i == 0 ? offsetTop : offsetTiles;
        y -= drop;
        t.GetTransform().SetPosition({topPos.x, y, topPos.z});
        // Drops are world distances while the height is in the pillar's local units, hence the
        // division: a drop of 2 at scale 2 adds 1. A zero scale adds nothing instead of dividing
        // by zero.
        a_height += scaleY != 0.0f ? drop / scaleY : 0.0f;
        tiles.emplace_back(&t);
    }
    // Taking off half the final height keeps the upper edge fixed while the box grows downwards.
    // With a sprite 1 high, no offsetColl and two drops of 1 at scale 1, the height goes from 1 to
    // 3 and the centre from 0.5 to -1, so the box spans 0.5 to -2.5.
    a_center -= a_height / 2.0f;
}

void VaroPillars::BuildSpikes() {
    const Vec3 topPos = top->GetTransform().Position();
    // Spikes that already exist are kept, so building again does not add a second set.
    if (onTop && !spikesTemplateTop.empty() && !topSpike) {
        InstantiateOptions options;
        options.parent = &Object();
        options.name = "Spikes_Top";
        options.position = Vec3{topPos.x, topPos.y + offsetSpikeTop, topPos.z};
        topSpike.Reset(SceneLoader::Instantiate(spikesTemplateTop, options));
    }
    if (onBottom && !spikesTemplateBottom.empty() && !bottomSpike) {
        // Needs the finished tile list: the lower spikes are placed from the last tile, or from
        // the top piece when there are no tiles.
        const float lowest = tiles.empty() ? topPos.y : tiles.back()->GetTransform().Position().y;
        InstantiateOptions options;
        options.parent = &Object();
        options.name = "Spikes_Bottom";
        options.position = Vec3{topPos.x, lowest - offsetSpikeBottom, topPos.z};
        bottomSpike.Reset(SceneLoader::Instantiate(spikesTemplateBottom, options));
    }
}

void VaroPillars::Setup() {
    goStart = startFromEnd;
    Transform& t = GetTransform();
    if (orient) {
        // Turned from the rotation it was created with, so every retry faces the same way.
        t.SetRotation(m_startRotation);
        const Vec3 up = t.Up();
        // The angle is measured in the x-y plane. If the pillar's up already points from start to
        // end, the angle is 0 and it gets a half turn; if it points the opposite way, 180 - 180
        // leaves it as it is.
        const float angle = AngleBetween(Vec2{up.x, up.y}, Vec2{end.x - start.x, end.y - start.y});
        t.SetRotation(Quat::Euler(0.0f, 0.0f, 180.0f - angle) * t.Rotation());
    }
    t.SetPosition(start + (end - start) * std::clamp(startAt, 0.0f, 1.0f));
    currentAt = startAt;
}

Vec3 VaroPillars::LegPosition(float a_progress) const {
    // With a linear curve, start at x 0 and end at x 8, progress 0.25 gives x 2, or x 6 when
    // goStart is set.
    const Vec3 from = goStart ? end : start;
    const Vec3 to = goStart ? start : end;
    return from + (to - from) * std::clamp(curve.Evaluate(a_progress), 0.0f, 1.0f);
}

void VaroPillars::OnFrame() {
    // The exact comparison works because the clamp below yields exactly 1 once the leg's time is
    // up. Flipping goStart makes the next leg begin where this one ended, provided the curve runs
    // from 0 to 1; otherwise the pillar jumps.
    if (currentAt == 1.0f) {
        currentTime = 0.0f;
        currentAt = 0.0f;
        goStart = !goStart;
    }
    // A leg of no time ends at once instead of dividing by zero.
    currentAt = time > 0.0f ? std::clamp(currentTime / time, 0.0f, 1.0f) : 1.0f;
    GetTransform().SetPosition(LegPosition(currentAt));
    // Advanced after the move, so a new leg's first frame is drawn at progress 0.
    currentTime += Time::Delta();
}

} // namespace varo
