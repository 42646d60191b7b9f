#pragma once

#include "framework/VaroMono.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/PhysicsTypes.h"
#include "weapons/EnemyRole.h"

#include <string>

namespace varo {

class Animator;
class AudioSource;
class Body;

// The common part of every enemy: life, damage with a knock-back and a blinking hit colour,
// death with its effect and sound, the kill count and the kill notice, and turning. Movement
// lives in separate behaviours on the same object (VaroMoveWalk, VaroMoveJump, VaroMoveRush);
// the enemy kinds derive from it.
//
// A killed enemy only deactivates its object: it stays registered as a level component, so the
// next level reset brings it back with full life.
//
// The type is read from the object's name: "ENM__TypeA_Walker" is of type "TypeA", subtype
// "Walker". Type-specific animator triggers are named after it (GetTypedTrigger).
class VaroEnemy : public VaroMono, public EnemyRole {
public:
    // Settings (scene data).
    float LifePoints = 1.0f;
    float m_TurnMinimumDelay = 1.0f; // 0 or less: no delay between turns
    std::string FxEnemyDeath;        // the death effect's template; it carries an audio source
    Vec2 m_stunImpulse{-5.0f, 10.0f};
    // The blink colour. Level data sets it in 0..1; a colour given in 0..255 (as the class
    // default is) is scaled down when used, so the blink shows either way.
    Rgba colorHit{160.0f, 50.0f, 50.0f, 1.0f};
    float timeBetweenHits = 0.12f;
    int colorSwapingQt = 5;
    ClipHandle audioDeath;
    ClipHandle audioHit;
    Ref<AudioSource> audioSource; // found at set-up when not set
    bool m_AffectedByMagnets = true;

    // The last death-effect copy.
    Ref<SceneObject> instantiateFXEnemyDeath;

    const std::string& NameType() const { return m_NameType; }
    const std::string& NameSubType() const { return m_NameSubType; }
    // The name of a type-specific animator trigger: type + "_" + a_val ("TypeA_jumping").
    std::string GetTypedTrigger(const std::string& a_val) const { return m_NameType + "_" + a_val; }

    bool isInKnockBack() const { return _isInKnockBack > 0; }
    float CurLifePoints() const { return m_CurLifePoints; }
    float LastTurnDate() const { return m_LastTurnDate; }
    bool IsJumper() const { return m_isjumper; }
    Body* RigidBody() const { return m_RigidBody.Get(); }
    Animator* GetAnimator() const { return animator.Get(); }

    // EnemyRole: the weapons' way in.
    void Damage(float damage, bool knockBackDirection) override;
    bool IsInKnockBack() const override { return isInKnockBack(); }

    void KnockBack(bool isInBack);
    void AnimationHit();
    void Kill();
    // Mirrors the enemy; refused (false) within m_TurnMinimumDelay of the last turn unless forced.
    bool Turn(bool a_includingVelocity, bool a_forceDelay);

    // The knock-back velocity for a hit from the given side.
    Vec2 KnockBackVelocity(bool isInBack) const;
    // The blink colour in 0..1 (see colorHit).
    Rgba BlinkColor() const;

    // The first hit of a line cast through all layers whose collider is not a trigger.
    static RaycastHit LineCastNoTrigger(Vec2 a_start, Vec2 a_end);
    // Splits "ENM__TypeA_Walker" into ("TypeA", "Walker"); no type unless the part after the
    // prefix starts with "Type" and is longer than five characters.
    static void ParseName(const std::string& a_name, std::string& a_type, std::string& a_subType);

protected:
    void Init() override;
    void Setup() override;
    void Reset() override;
    void Pause() override;
    void UnPause() override;

    // Colours every sprite of the enemy, its children first.
    void ApplyRecurcifColor(Rgba a_color);

private:
    Routine SwapColor(Rgba cl);

    Ref<Animator> animator;
    Ref<Body> m_RigidBody;
    std::string m_NameType;
    std::string m_NameSubType;
    float m_CurLifePoints = 0.0f;
    float m_LastTurnDate = 0.0f;
    int _isInKnockBack = 0;
    bool m_isjumper = false;
    Vec2 velocityTemp{};
    float m_initGravityScale = 1.0f;
};

} // namespace varo
