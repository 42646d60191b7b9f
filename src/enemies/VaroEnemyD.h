#pragma once

#include "enemies/VaroEnemy.h"
#include "platform/FieldCodec.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varo {

class SpriteRenderer;
class VaroEnemyDController;

// The ambusher: hidden until the hero comes within its show radius, then shows itself, turns
// its body towards him, and hides again once he is beyond the (larger) hide radius. Under a
// controller, the controller decides when it shows. The colliders on its own object are on only
// while its body is out: hidden, it can neither be touched nor shot.
class VaroEnemyD : public VaroEnemy {
public:
    enum class DState : std::int32_t { Hidden = 0, Showing = 1, Shown = 2, Hiding = 3 };

    // Settings (scene data).
    Ref<SpriteRenderer> m_BodyRender; // its object is active only while the ambusher is visible
    float m_ShowRadius = 16.0f;
    float m_HideRadius = 18.0f;
    float m_ShowHideDuration = 1.0f;

    static constexpr Rgba k_AloneColor{1.0f, 0.0f, 0.0f, 1.0f};

    void SetController(VaroEnemyDController* a_controller) { m_controller.Reset(a_controller); }
    DState GetDState() const { return m_DState; }
    bool GetVisible() const;
    void StartShowing();
    void StartHiding();
    bool IsInShowRadius(Vec3 a_pos) const;
    bool IsInHideRadius(Vec3 a_pos) const;
    void FlipBodyToward(Vec3 a_pos);
    void FlipBody();

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;

private:
    bool WithinRadius(Vec3 a_pos, float a_radius) const;
    void SetBodyVisible(bool visible);

    float m_ShowHideDurationLeft = 0.0f;
    DState m_DState = DState::Hidden;
    Ref<VaroEnemyDController> m_controller;
    Ref<Animator> m_Anim;
};

inline std::span<const EnumEntry> DescribeEnum(VaroEnemyD::DState) {
    static const EnumEntry entries[] = {{"Hidden", 0}, {"Showing", 1}, {"Shown", 2}, {"Hiding", 3}};
    return entries;
}

// Limits how many ambushers of a group are out (not hidden) at once: the first hidden ones in
// the list within reach of the hero show, up to m_countMax.
class VaroEnemyDController : public Component {
public:
    std::vector<Ref<VaroEnemyD>> m_controlled;
    int m_countMax = 1;

    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace varo
