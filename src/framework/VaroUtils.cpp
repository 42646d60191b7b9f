/*
 * Gives the rest of the game static helpers that need no instance. The layer getters share twelve
 * static fields: each getter calls DetectLayers, which fills them all on the first call and
 * returns at once afterwards, until a static reset marks them as not looked up. The other helpers
 * work from their arguments, with missing objects answered by a fixed or given default. A
 * screenshot goes from directory to time stamp to capture, and gives an empty path on failure.
 */
#include "framework/VaroUtils.h"

#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/ScreenCapture.h"
#include "platform/StaticState.h"
#include "platform/files/DataFolder.h"
#include "platform/physics/Body.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace varo {

namespace {

// A static reset puts the marker back into the layers and masks alike, so the next getter looks
// the names up again instead of returning values from before the reset.
const bool kReset = StaticState::OnReset([] {
    for (std::int32_t* field :
         {&VaroUtils::GroundLayer, &VaroUtils::GroundLayerMask, &VaroUtils::PlayerHitLayer,
          &VaroUtils::PlayerHitLayerMask, &VaroUtils::EnemiesLayer, &VaroUtils::EnemiesLayerMask,
          &VaroUtils::WindLayer, &VaroUtils::WindLayerMask, &VaroUtils::PlayerLayer,
          &VaroUtils::PlayerLayerMask, &VaroUtils::DematLayer, &VaroUtils::DematLayerMask}) {
        *field = VaroUtils::kNotLookedUp;
    }
});

// The & keeps the shift count in 0..31, since shifting a 32-bit value by 32 or more is undefined.
// Layer 8 gives 256; a missing layer, -1, becomes 31 and gives bit 31.
std::int32_t MaskOfLayer(std::int32_t layer) {
    return static_cast<std::int32_t>(1u << (static_cast<std::uint32_t>(layer) & 31u));
}

} // namespace

void VaroUtils::DetectLayers() {
    // The layer is tested rather than a mask because bit 31 alone, the mask of a missing name, has
    // the same value as kNotLookedUp. A missing layer is -1 and still counts as looked up.
    if (GroundLayer != kNotLookedUp) {
        return;
    }
    auto lookUp = [](std::string_view name, std::int32_t& layer, std::int32_t& mask) {
        layer = Layers::NameToLayer(name);
        mask = MaskOfLayer(layer);
    };
    lookUp(LayerGround, GroundLayer, GroundLayerMask);
    lookUp(LayerPlayerHit, PlayerHitLayer, PlayerHitLayerMask);
    lookUp(LayerEnemies, EnemiesLayer, EnemiesLayerMask);
    lookUp(LayerWind, WindLayer, WindLayerMask);
    lookUp(LayerPlayer, PlayerLayer, PlayerLayerMask);
    lookUp(LayerDemat, DematLayer, DematLayerMask);
}

// clang-format off
std::int32_t VaroUtils::GetGroundLayer() { DetectLayers(); return GroundLayer; }
std::int32_t VaroUtils::GetGroundLayerMask() { DetectLayers(); return GroundLayerMask; }
std::int32_t VaroUtils::GetPlayerHitLayer() { DetectLayers(); return PlayerHitLayer; }
std::int32_t VaroUtils::GetPlayerHitLayerMask() { DetectLayers(); return PlayerHitLayerMask; }
std::int32_t VaroUtils::GetEnemiesLayer() { DetectLayers(); return EnemiesLayer; }
std::int32_t VaroUtils::GetEnemiesLayerMask() { DetectLayers(); return EnemiesLayerMask; }
std::int32_t VaroUtils::GetWindLayer() { DetectLayers(); return WindLayer; }
std::int32_t VaroUtils::GetWindLayerMask() { DetectLayers(); return WindLayerMask; }
std::int32_t VaroUtils::GetPlayerLayer() { DetectLayers(); return PlayerLayer; }
std::int32_t VaroUtils::GetPlayerLayerMask() { DetectLayers(); return PlayerLayerMask; }
std::int32_t VaroUtils::GetDematLayer() { DetectLayers(); return DematLayer; }
std::int32_t VaroUtils::GetDematLayerMask() { DetectLayers(); return DematLayerMask; }
// clang-format on

void VaroUtils::FlipHorizontal(SceneObject* a_go, bool a_includingRigidBodyVelocity) {
    if (a_go == nullptr) {
        return;
    }
    Transform& t = a_go->GetTransform();
    const Vec3 s = t.LocalScale();
    // The z scale is kept: a zero there would make the object's matrix singular, and with it
    // every conversion into its local space (children placed by world position, contact points
    // in local axes).
    t.SetLocalScale({-s.x, s.y, s.z});
    if (a_includingRigidBodyVelocity) {
        if (Body* body = a_go->GetComponent<Body>()) {
            const Vec2 v = body->Velocity();
            body->SetVelocity({-v.x, v.y});
        }
    }
}

// Reads the world matrix, so mirrored parents and rotations count as well as the object's own
// scale. A scale of -1 or a half turn about y makes the element negative; exactly zero counts as
// not facing right.
bool VaroUtils::IsFacingRight(const Transform* a_transform) {
    return a_transform != nullptr && a_transform->LocalToWorld().At(0, 0) > 0.0f;
}

bool VaroUtils::IsToward(const SceneObject* a_go, Vec3 a_worldPos) {
    if (a_go == nullptr) {
        return false;
    }
    const Transform& t = a_go->GetTransform();
    // Facing comes from the sign of the local scale alone, so a turn made by rotation does not
    // change the answer. With the object at x = 2 and scale 1, a point at x = 5 gives +1 against
    // +1, false; a point at x = 0 gives -1 against +1, true.
    return SignOf(a_worldPos.x - t.Position().x) != SignOf(t.LocalScale().x);
}

bool VaroUtils::DetectGround(Vec2 a_start, Vec2 a_end, int a_layers) {
    return static_cast<bool>(Physics::Linecast(a_start, a_end, a_layers));
}

bool VaroUtils::DetectGround(const SceneObject* a_start, const SceneObject* a_end, int a_layers,
                             bool a_default) {
    if (a_start == nullptr || a_end == nullptr) {
        return a_default;
    }
    return DetectGround(a_start->GetTransform().Position().XY(), a_end->GetTransform().Position().XY(),
                        a_layers);
}

bool VaroUtils::DetectGroundRect(Vec2 center, Vec2 size, int a_layers) {
    return Physics::OverlapBox(center, size, 0.0f, a_layers) != nullptr;
}

bool VaroUtils::IsBarrier(const SceneObject* a_go) {
    return a_go != nullptr && a_go->CompareTag(TagBarrier) && a_go->Layer() == GetGroundLayer();
}

bool VaroUtils::IsEnemy(const SceneObject* a_go) {
    return a_go != nullptr && a_go->CompareTag(TagEnemy);
}

// Starts slowly and ends fast. Halfway from 0 to 10 the factor is 1 - cos(45°), about 0.29, so the
// result is about 2.9.
float VaroUtils::EaseIn(float a_min, float a_max, float a_lerpCoeff) {
    return Lerp(a_min, a_max, 1.0f - std::cos(a_lerpCoeff * kPi * 0.5f));
}

// Starts fast and ends slowly. Halfway from 0 to 10 the factor is sin(45°), about 0.71, so the
// result is about 7.1.
float VaroUtils::EaseOut(float a_min, float a_max, float a_lerpCoeff) {
    return Lerp(a_min, a_max, std::sin(a_lerpCoeff * kPi * 0.5f));
}

std::string VaroUtils::GetAppDirectory() { return DataFolder::Path().string(); }

std::string VaroUtils::GetScreenshotsDirectory() {
    // The folder goes inside the application directory. Desktop forms of that directory end with
    // a separator; here it does not, so one is added rather than naming a sibling folder.
    std::string dir = GetAppDirectory();
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + "Screenshot";
}

std::string VaroUtils::TakeScreenshot() {
    const std::string dir = GetScreenshotsDirectory();
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Warning("Screenshot folder " + dir + " could not be created: " + ec.message());
        return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // With a four-digit year the stamp takes 20 characters and a terminator, which fits; a longer
    // format needs the size checked again.
    char stamp[32];
    // 24-hour clock, so a shot taken twelve hours after another does not overwrite it.
    std::strftime(stamp, sizeof stamp, "_%Y-%m-%d-%H-%M-%S", &local);
    const std::string path = dir + "/Yorlin" + stamp + ".png";
    if (!ScreenCapture::Capture(path)) {
        Log::Warning("Screenshot not saved to " + path);
        return {};
    }
    Log::Info("Screenshot saved to " + path);
    return path;
}

} // namespace varo
