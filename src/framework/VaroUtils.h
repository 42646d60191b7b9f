#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace varo {

class SceneObject;
class Transform;

// The game's static toolbox: tag and layer names, the layers looked up once from those names
// with their masks, ground detection, easing, orientation helpers, identity tests, and the
// screenshot folders. (The object-file functions live with the persistence code, the board
// paint-file paths and DeleteGameSave in boards/BoardPaintFile.h, and the projectiles' contact
// rule HandleBulletCollision in weapons/HandleBulletCollision.h.)
class VaroUtils {
public:
    // Tags the scene data gives objects.
    static constexpr std::string_view TagHero = "Player";
    static constexpr std::string_view TagEnemy = "VaroEnemy";
    static constexpr std::string_view TagMagnet = "VaroMagnet";
    static constexpr std::string_view TagBarrier = "VaroBarrier";
    static constexpr std::string_view TagGrenadeBullet = "VaroGrenadeBullet";
    static constexpr std::string_view TagPainter = "VaroPainter";
    static constexpr std::string_view TagWaypoint = "Waypoint";
    static constexpr std::string_view TagWorldblock = "BlockWorldMap";

    // Physics layer names.
    static constexpr std::string_view LayerPlayer = "Player";
    static constexpr std::string_view LayerPlayerDemat = "PlayerDemat";
    static constexpr std::string_view LayerPlayerHit = "PlayerHit";
    static constexpr std::string_view LayerGround = "Ground";
    static constexpr std::string_view LayerEnemies = "Enemies";
    static constexpr std::string_view LayerWind = "Wind";
    static constexpr std::string_view LayerDemat = "Demat";

    // The looked-up layers hold this until the first getter runs DetectLayers.
    static constexpr std::int32_t kNotLookedUp = INT32_MIN;
    static inline std::int32_t GroundLayer = kNotLookedUp;
    static inline std::int32_t GroundLayerMask = kNotLookedUp;
    static inline std::int32_t PlayerHitLayer = kNotLookedUp;
    static inline std::int32_t PlayerHitLayerMask = kNotLookedUp;
    static inline std::int32_t EnemiesLayer = kNotLookedUp;
    static inline std::int32_t EnemiesLayerMask = kNotLookedUp;
    static inline std::int32_t WindLayer = kNotLookedUp;
    static inline std::int32_t WindLayerMask = kNotLookedUp;
    static inline std::int32_t PlayerLayer = kNotLookedUp;
    static inline std::int32_t PlayerLayerMask = kNotLookedUp;
    static inline std::int32_t DematLayer = kNotLookedUp;
    static inline std::int32_t DematLayerMask = kNotLookedUp;

    // Looks the layers up once (while GroundLayer still reads kNotLookedUp). A missing name gives
    // the layer -1 and the mask of bit 31; the lookup is not repeated.
    static void DetectLayers();
    static std::int32_t GetGroundLayer();
    static std::int32_t GetGroundLayerMask();
    static std::int32_t GetPlayerHitLayer();
    static std::int32_t GetPlayerHitLayerMask();
    static std::int32_t GetEnemiesLayer();
    static std::int32_t GetEnemiesLayerMask();
    static std::int32_t GetWindLayer();
    static std::int32_t GetWindLayerMask();
    static std::int32_t GetPlayerLayer();
    static std::int32_t GetPlayerLayerMask();
    static std::int32_t GetDematLayer();
    static std::int32_t GetDematLayerMask();

    // Orientation.
    // Mirrors the object: local scale (x, y, z) becomes (-x, y, z); with the flag, a body on the
    // object has its horizontal velocity negated too.
    static void FlipHorizontal(SceneObject* a_go, bool a_includingRigidBodyVelocity);
    // The world x of the object's x axis is positive.
    static bool IsFacingRight(const Transform* a_transform);
    // The point lies on the side the object does not face (signs: +1 for 0 and above).
    static bool IsToward(const SceneObject* a_go, Vec3 a_worldPos);

    // Ground detection against a layer mask (usually GetGroundLayerMask()).
    static bool DetectGround(Vec2 a_start, Vec2 a_end, int a_layers);
    // Between two marker objects; `a_default` when either is missing.
    static bool DetectGround(const SceneObject* a_start, const SceneObject* a_end, int a_layers,
                             bool a_default);
    // Any collider overlapping the axis-aligned box (every collider is in the game's one plane).
    static bool DetectGroundRect(Vec2 center, Vec2 size, int a_layers);

    // Identity tests; false for a missing object.
    static bool IsBarrier(const SceneObject* a_go); // tag "VaroBarrier" on the ground layer
    static bool IsEnemy(const SceneObject* a_go);   // tag "VaroEnemy"

    // Easing between a_min and a_max, the factor clamped to 0..1.
    static float EaseIn(float a_min, float a_max, float a_lerpCoeff);
    static float EaseOut(float a_min, float a_max, float a_lerpCoeff);

    // Directories and screenshots. On this platform the application directory is the per-user
    // data folder (DataFolder::Path()), unchanged.
    static std::string GetAppDirectory();
    // The "Screenshot" folder inside the application directory.
    static std::string GetScreenshotsDirectory();
    // Captures the screen to <screenshots>/Yorlin_yyyy-MM-dd-HH-mm-ss.png (local time) and logs
    // "Screenshot saved to " with the path. Returns the path, or empty when nothing was saved.
    static std::string TakeScreenshot();
};

} // namespace varo
