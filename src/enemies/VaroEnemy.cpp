/*
 * Runs the life cycle enemies share: Init caches components and the parts of the name, Setup
 * restores life and clears the knock-back, and Damage leads either to Kill or to a knock-back with
 * blink, animation and sound. Each blink is a routine that counts itself in _isInKnockBack, so
 * overlapping hits keep that state on until the last blink ends. Pause and UnPause share
 * velocityTemp, which carries the body's speed across the pause.
 */
#include "enemies/VaroEnemy.h"

#include "enemies/VaroMoveJump.h"
#include "framework/VaroUtils.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/Observer.h"
#include "progress/VaroSave.h"

#include <algorithm>
#include <charconv>

namespace varo {

VARO_REGISTER_COMPONENT(VaroEnemy) {
    type.Field("LifePoints", &VaroEnemy::LifePoints)
        .Field("m_TurnMinimumDelay", &VaroEnemy::m_TurnMinimumDelay)
        .Field("FxEnemyDeath", &VaroEnemy::FxEnemyDeath)
        .Field("m_stunImpulse", &VaroEnemy::m_stunImpulse)
        .Field("colorHit", &VaroEnemy::colorHit)
        .Field("timeBetweenHits", &VaroEnemy::timeBetweenHits)
        .Field("colorSwapingQt", &VaroEnemy::colorSwapingQt)
        .Field("audioDeath", &VaroEnemy::audioDeath)
        .Field("audioHit", &VaroEnemy::audioHit)
        .Field("audioSource", &VaroEnemy::audioSource)
        .Field("m_AffectedByMagnets", &VaroEnemy::m_AffectedByMagnets)
        .Operation("Kill", &VaroEnemy::Kill)
        .Operation("AnimationHit", &VaroEnemy::AnimationHit);
}

namespace {

constexpr std::string_view kNamePrefix = "ENM__";
constexpr float kDeathFxLifetime = 2.0f;

// Shortest form that reads back the same value ("0.5", "1", "-0.25").
std::string Number(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the start and the returned
    // end pointer.
    const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value);
    return std::string(text, printed.ptr);
}

} // namespace

void VaroEnemy::ParseName(const std::string& a_name, std::string& a_type, std::string& a_subType) {
    a_type.clear();
    a_subType.clear();
    if (!a_name.starts_with(kNamePrefix)) {
        return;
    }
    const std::string rest = a_name.substr(kNamePrefix.size());
    // "Type" and one letter, then at least one more character (the "_" before a subtype).
    if (!rest.starts_with("Type") || rest.size() <= 5) {
        // "ENM__TypeA" leaves "TypeA", just five characters, and gets no type; "ENM__TypeA_Walker"
        // leaves twelve and passes.
        return;
    }
    a_type = rest.substr(0, 5);
    // Only the first underscore splits: "TypeA_Big_Walker" gives the subtype "Big_Walker". Without
    // an underscore the subtype stays empty.
    if (const std::size_t underscore = rest.find('_', 5); underscore != std::string::npos) {
        a_subType = rest.substr(underscore + 1);
    }
}

RaycastHit VaroEnemy::LineCastNoTrigger(Vec2 a_start, Vec2 a_end) {
    return Physics::Linecast(a_start, a_end, kAllLayers, TriggerQuery::Ignore);
}

void VaroEnemy::Init() {
    SceneObject& self = Object();
    animator.Reset(self.GetComponent<Animator>());
    m_RigidBody.Reset(self.GetComponent<Body>());
    if (const Body* body = m_RigidBody.Get()) {
        m_initGravityScale = body->gravityScale;
    }
    ParseName(self.Name(), m_NameType, m_NameSubType);
    // Looked up once here, so Turn does not notice a VaroMoveJump added later.
    m_isjumper = self.GetComponent<VaroMoveJump>() != nullptr;
    _isInKnockBack = 0;
}

void VaroEnemy::Setup() {
    m_CurLifePoints = LifePoints;
    // Set-up counts as a turn: with the default delay of 1 second, unforced turns are refused for
    // the first second.
    m_LastTurnDate = Time::Now();
    SceneObject& self = Object();
    if (!self.ActiveSelf()) {
        self.SetActive(true);
    }
    if (audioSource.Get() == nullptr) {
        audioSource.Reset(self.GetComponent<AudioSource>());
        if (audioSource.Get() == nullptr) {
            Log::Error("No audio source found on enemy " + self.Name());
        }
    }
    _isInKnockBack = 0;
    if (Body* body = m_RigidBody.Get()) {
        body->SetVelocity({0.0f, 0.0f});
    }
    // A blink stopped halfway never reaches its own closing repaint, so the white is restored
    // here. This also replaces any tint the sprites had before.
    ApplyRecurcifColor(Rgba::White());
}

void VaroEnemy::Reset() {
    velocityTemp = {};
    // Must come before Setup: a blink that lived on would later lower the counter Setup has put to
    // 0, leaving it at -1.
    StopAllRoutines();
    Setup();
}

void VaroEnemy::Pause() {
    if (Body* body = m_RigidBody.Get()) {
        // Read before the velocity is zeroed below. Calls must alternate with UnPause, since a
        // second Pause in a row would store that zero.
        velocityTemp = body->Velocity();
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
    }
}

void VaroEnemy::UnPause() {
    if (Body* body = m_RigidBody.Get()) {
        body->SetKinematic(false);
        body->SetVelocity(velocityTemp);
    }
}

void VaroEnemy::Damage(float damage, bool knockBackDirection) {
    const float before = m_CurLifePoints;
    const float after = before - damage;
    Log::Info("Ennemy " + Object().Name() + " was " + Number(before) + " HP. It's taking " + Number(damage) +
              " damage. " + Number(after) + " hp remaining.");
    m_CurLifePoints = after;
    // Damage equal to the remaining life kills, and a killing hit skips the knock-back, the blink
    // and the hit sound.
    if (m_CurLifePoints <= 0.0f) {
        Kill();
        return;
    }
    KnockBack(knockBackDirection);
    AnimationHit();
    if (AudioSource* source = audioSource.Get()) {
        source->PlayOneShot(audioHit);
    }
}

Vec2 VaroEnemy::KnockBackVelocity(bool isInBack) const {
    const bool forwardRight = GetTransform().Forward().x > 0.0f;
    // With the default impulse (-5, 10), an enemy facing right gets x = -5 when isInBack is false,
    // which throws it backwards, and x = 5 when it is true. Facing left swaps both signs.
    const float x = forwardRight != isInBack ? m_stunImpulse.x : -m_stunImpulse.x;
    return {x, m_stunImpulse.y};
}

void VaroEnemy::KnockBack(bool isInBack) {
    if (Body* body = m_RigidBody.Get()) {
        body->SetVelocity(KnockBackVelocity(isInBack));
    }
    // Started even without a body, because this routine is what marks the enemy as knocked back.
    StartRoutine(SwapColor(BlinkColor()));
}

Rgba VaroEnemy::BlinkColor() const {
    Rgba c = colorHit;
    // One channel above 1 marks the whole colour as 0..255, so the three are scaled together,
    // while alpha is judged by itself. The default (160, 50, 50, 1) becomes about (0.63, 0.20,
    // 0.20, 1).
    if (std::max({c.r, c.g, c.b}) > 1.0f) {
        c.r /= 255.0f;
        c.g /= 255.0f;
        c.b /= 255.0f;
    }
    if (c.a > 1.0f) {
        c.a /= 255.0f;
    }
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

void VaroEnemy::AnimationHit() {
    if (Animator* anim = animator.Get()) {
        anim->SetTrigger("hit");
    }
}

Routine VaroEnemy::SwapColor(Rgba cl) {
    ++_isInKnockBack;
    // With the defaults, steps 0, 2 and 4 show the hit colour and 1 and 3 white, 0.12 seconds
    // each, so the knock-back state lasts about 0.6 seconds.
    for (int i = 0; i < colorSwapingQt; ++i) {
        ApplyRecurcifColor(i % 2 == 0 ? cl : Rgba::White());
        co_await WaitSeconds{timeBetweenHits};
    }
    ApplyRecurcifColor(Rgba::White());
    --_isInKnockBack;
}

void VaroEnemy::ApplyRecurcifColor(Rgba a_color) {
    // Depth first over the children, then the object itself.
    auto paint = [&](auto&& self, SceneObject& node) -> void {
        for (std::size_t i = 0; i < node.ChildCount(); ++i) {
            self(self, *node.Child(i));
        }
        for (SpriteRenderer* sprite : node.GetComponents<SpriteRenderer>()) {
            sprite->color = a_color;
        }
    };
    // The lambda receives itself as an argument because it has no other way to name itself for the
    // recursion.
    paint(paint, Object());
}

void VaroEnemy::Kill() {
    SceneObject& self = Object();
    if (!FxEnemyDeath.empty()) {
        InstantiateOptions options;
        options.position = GetTransform().Position();
        options.rotation = GetTransform().Rotation();
        SceneObject* copy = SceneLoader::Instantiate(FxEnemyDeath, options);
        instantiateFXEnemyDeath.Reset(copy);
        if (copy != nullptr) {
            copy->SetActive(true);
            if (AudioSource* source = copy->GetComponent<AudioSource>()) {
                // The death sound plays from the copy, as the enemy's own object goes inactive at
                // the end of this call.
                source->PlayOneShot(audioDeath);
            } else {
                Log::Error("No audio source found on enemy death effect " + copy->Name());
            }
            SceneObject::Destroy(copy, kDeathFxLifetime);
        }
    }
    // Without a save the kill goes uncounted, but the notice below is still sent.
    if (VaroSave* save = VaroSave::Single()) {
        ++save->GameData().CollectiblesData.NbrEnemiesKill;
    }
    Observer::Notify(Observer::AchievementTrigger::ennemyKill, Time::Now());
    self.SetActive(false);
}

bool VaroEnemy::Turn(bool a_includingVelocity, bool a_forceDelay) {
    const float now = Time::Now();
    // A refused turn leaves the date alone, while a forced one restarts the delay. With a delay of
    // 1 and the last turn at 10.0, a request at 10.5 is refused and one at 11.0 goes through.
    if (!a_forceDelay && m_TurnMinimumDelay > 0.0f && now - m_LastTurnDate < m_TurnMinimumDelay) {
        return false;
    }
    m_LastTurnDate = now;
    VaroUtils::FlipHorizontal(&Object(), a_includingVelocity);
    if (m_isjumper) {
        if (Animator* anim = animator.Get()) {
            anim->Play("TypeA_fall");
        }
    }
    return true;
}

} // namespace varo
