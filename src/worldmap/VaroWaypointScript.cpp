/*
 * Keeps a waypoint's flags, save entries, material and lines in step as levels are finished, and
 * finds routes between waypoints. OnFirstFrame records the next and bonus links on both ends,
 * which gives CheckConnected its graph. WhenLevelIsFinish starts the main sequence: lock the
 * character's input, complete this waypoint, unlock the next and the bonus one, perhaps play a
 * camera clip, then release the input and redraw. Flags and save lists change at once, while the
 * next waypoint's look, its sound and the line fill follow later in routines.
 */
#include "worldmap/VaroWaypointScript.h"

#include "camera/VaroManageCamera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "progress/VaroSave.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(VaroWaypointScript) {
    type.Field("m_IsLocked", &VaroWaypointScript::m_IsLocked)
        .Field("m_IsComplet", &VaroWaypointScript::m_IsComplet)
        .Field("m_MaterialWhenLocked", &VaroWaypointScript::m_MaterialWhenLocked)
        .Field("m_MaterialWhenUnlocked", &VaroWaypointScript::m_MaterialWhenUnlocked)
        .Field("m_MaterialWhenComplet", &VaroWaypointScript::m_MaterialWhenComplet)
        .Field("m_FxUnlock", &VaroWaypointScript::m_FxUnlock)
        .Field("m_cameraNumber", &VaroWaypointScript::m_cameraNumber)
        .Field("m_LevelName", &VaroWaypointScript::m_LevelName)
        .Field("m_SceneToLoad", &VaroWaypointScript::m_SceneToLoad)
        .Field("m_launchCinematic", &VaroWaypointScript::m_launchCinematic)
        .Field("m_isAutoScroll", &VaroWaypointScript::m_isAutoScroll)
        .Field("transitionStyle", &VaroWaypointScript::transitionStyle)
        .Field("m_WaypointUnlockedWhenLevelOver", &VaroWaypointScript::m_WaypointUnlockedWhenLevelOver)
        .Field("m_WaypointBonus", &VaroWaypointScript::m_WaypointBonus)
        .Field("m_MaterialLine", &VaroWaypointScript::m_MaterialLine)
        .Field("m_MusicNumber", &VaroWaypointScript::m_MusicNumber)
        .Field("audioLevelUnlock", &VaroWaypointScript::audioLevelUnlock)
        .Field("audioLineComplet", &VaroWaypointScript::audioLineComplet)
        .Field("lineCompletPitchOverTime", &VaroWaypointScript::lineCompletPitchOverTime)
        .Field("audioSourceWaypoint", &VaroWaypointScript::audioSourceWaypoint)
        .Field("audioSourceLine", &VaroWaypointScript::audioSourceLine)
        .Field("playCameraAnimationOnFinish", &VaroWaypointScript::playCameraAnimationOnFinish)
        .Field("cameraAnimationOnFinish", &VaroWaypointScript::cameraAnimationOnFinish)
        .Operation("UnlockWaypoint", &VaroWaypointScript::UnlockWaypoint)
        .Operation("CompletWaypoint", &VaroWaypointScript::CompletWaypoint)
        .Operation("UnlockBonus", &VaroWaypointScript::UnlockBonus)
        .Operation("ManageConnections", &VaroWaypointScript::ManageConnections)
        .Operation("WhenLevelIsFinish", &VaroWaypointScript::WhenLevelIsFinish);
}

namespace {

constexpr std::string_view kLineTag = "Line";
// An empty line is drawn faint, a filled one at the material's own colour.
constexpr Rgba kLineEmpty{0.35f, 0.38f, 0.45f, 0.55f};

// Keeps the save lists free of duplicates, so completing or unlocking the same waypoint again
// leaves a single entry.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        list.push_back(name);
    }
}

// Gives null both for an unset link and for an object without the script; callers treat either as
// no link.
VaroWaypointScript* WaypointOf(const Ref<SceneObject>& object) {
    SceneObject* target = object.Get();
    return target != nullptr ? target->GetComponent<VaroWaypointScript>() : nullptr;
}

// `from` moved `distance` towards `to`.
Vec3 TowardsBy(Vec3 from, Vec3 to, float distance) {
    // Points that coincide have no direction, so `from` comes back unchanged instead of a division
    // by zero. From (0, 0, 0) towards (4, 0, 0) by 0.5, the factor is 0.125 and the result (0.5,
    // 0, 0).
    const Vec3 d = to - from;
    const float length = d.Length();
    return length > 0.0f ? from + d * (distance / length) : from;
}

} // namespace

void VaroWaypointScript::OnCreate() {
    m_Renderer.Reset(Object().GetComponent<Renderer>());
    if (Renderer* renderer = m_Renderer.Get()) {
        renderer->SetEnabled(true);
        renderer->sortingLayerName = "Waypoint";
    }
}

// Each waypoint registers the links it declares on both ends, so that routes can also be walked
// backwards. A route search sees the whole graph only once every waypoint has had its first frame.
void VaroWaypointScript::OnFirstFrame() {
    m_WaypointUnlockedWhenLevelOverScript.Reset(WaypointOf(m_WaypointUnlockedWhenLevelOver));
    if (VaroWaypointScript* next = m_WaypointUnlockedWhenLevelOverScript.Get()) {
        next->AddConnectedWaypoint(&Object());
        AddConnectedWaypoint(&next->Object());
    }
    if (VaroWaypointScript* bonus = WaypointOf(m_WaypointBonus)) {
        bonus->AddConnectedWaypoint(&Object());
        AddConnectedWaypoint(&bonus->Object());
    }
}

// Resolves the link on demand, so a call that comes before OnFirstFrame still gets the next
// waypoint.
VaroWaypointScript* VaroWaypointScript::NextWaypoint() {
    if (!m_WaypointUnlockedWhenLevelOverScript) {
        m_WaypointUnlockedWhenLevelOverScript.Reset(WaypointOf(m_WaypointUnlockedWhenLevelOver));
    }
    return m_WaypointUnlockedWhenLevelOverScript.Get();
}

VaroWaypointScript* VaroWaypointScript::BonusWaypoint() const {
    return WaypointOf(m_WaypointBonus);
}

void VaroWaypointScript::ManageMaterials() {
    Renderer* renderer = m_Renderer.Get();
    if (renderer == nullptr) {
        return;
    }
    // Locked is tested first: a waypoint flagged both locked and complete shows the locked look.
    if (m_IsLocked) {
        renderer->material = m_MaterialWhenLocked;
    } else if (m_IsComplet) {
        renderer->material = m_MaterialWhenComplet;
    } else {
        renderer->material = m_MaterialWhenUnlocked;
    }
}

void VaroWaypointScript::OnPlayerArrived() {
    Log::Info("Arrived on waypoint " + Object().Name());
}

void VaroWaypointScript::AfterCameraAnimation() {
    ManageMaterials();
    ManageLines();
}

// Duplicates are not filtered, so a link declared from both sides would be stored twice on each
// waypoint.
void VaroWaypointScript::AddConnectedWaypoint(SceneObject* waypoint) {
    m_ConnectedWaypoints.emplace_back(waypoint);
}

// For a chain of start, middle and goal, the goal is added where it is found, the middle as the
// recursion unwinds, and the start not at all: the path reads goal, middle, and a walker takes it
// from the back. If the start is itself the target, the path holds just that waypoint. A failed
// search leaves `path` untouched.
bool VaroWaypointScript::CheckConnected(SceneObject* previous, SceneObject* target,
                                        std::vector<Ref<SceneObject>>& path, bool isStart) {
    if (&Object() == target) {
        path.emplace_back(&Object());
        return true;
    }
    for (const Ref<SceneObject>& neighbour : m_ConnectedWaypoints) {
        SceneObject* next = neighbour.Get();
        // Skipping the waypoint just left is the only guard against walking in circles; with a
        // loop in the links the recursion might not end.
        if (next == nullptr || next == previous) {
            continue;
        }
        VaroWaypointScript* waypoint = next->GetComponent<VaroWaypointScript>();
        if (waypoint != nullptr && waypoint->CheckConnected(&Object(), target, path, false)) {
            if (!isStart) {
                path.emplace_back(&Object());
            }
            return true;
        }
    }
    return false;
}

void VaroWaypointScript::ManageConnections() {
    ManageMaterials();
    ManageLines();
}

void VaroWaypointScript::WhenLevelIsFinish() {
    StartRoutine(DelayCameraAnimation());
}

// A waypoint already complete adds nothing to the save data and only has its look refreshed.
// Nothing here calls SaveSlot, so writing the slot out is left to others.
void VaroWaypointScript::CompletWaypoint() {
    if (!m_IsComplet) {
        if (VaroSave* save = VaroSave::Single()) {
            AddOnce(save->GameData().WorldMapData.CompletWaypoints, m_SceneToLoad);
        }
        m_IsComplet = true;
    }
    ManageMaterials();
}

void VaroWaypointScript::UnlockWaypoint() {
    VaroWaypointScript* next = NextWaypoint();
    // A next waypoint that is already open ends the call here, so finishing a level again repeats
    // neither the character's notice nor the unlock sound.
    if (next == nullptr || !next->m_IsLocked) {
        return;
    }
    // The character is told before the flag changes, so during LevelUnlocked the next waypoint
    // still reads as locked.
    if (VaroWorldMapCharacter* character = VaroWorldMapCharacter::single()) {
        character->LevelUnlocked(false);
    }
    next->Unlock();
    // The flag is already cleared, but the material and the sound wait a second in the routine;
    // until then the waypoint may look locked while it counts as open.
    StartRoutine(DelayedUnlock());
    if (VaroSave* save = VaroSave::Single()) {
        AddOnce(save->GameData().WorldMapData.UnlockedWaypoints, next->m_SceneToLoad);
    }
}

Routine VaroWaypointScript::DelayedUnlock() {
    co_await WaitSeconds{1.0f};
    if (AudioSource* source = audioSourceWaypoint.Get()) {
        source->clip = audioLevelUnlock;
        source->pitch = 1.0f;
        source->loop = false;
        source->Play();
    }
    // The new look shows together with the sound.
    if (VaroWaypointScript* next = NextWaypoint()) {
        // Looked up again after the wait instead of holding a raw pointer across it.
        next->ManageMaterials();
    }
}

// Works like UnlockWaypoint, except that the new look shows at once, without a sound or a delay.
void VaroWaypointScript::UnlockBonus() {
    VaroWaypointScript* bonus = BonusWaypoint();
    if (bonus == nullptr || !bonus->m_IsLocked) {
        return;
    }
    if (VaroWorldMapCharacter* character = VaroWorldMapCharacter::single()) {
        character->LevelUnlocked(true);
    }
    bonus->Unlock();
    if (VaroSave* save = VaroSave::Single()) {
        AddOnce(save->GameData().WorldMapData.UnlockedWaypoints, bonus->m_SceneToLoad);
    }
    bonus->ManageMaterials();
}

Routine VaroWaypointScript::DelayCameraAnimation() {
    VaroWorldMapCharacter* character = VaroWorldMapCharacter::single();
    if (character != nullptr) {
        character->SetInputLocked(true);
    }
    // ManageMaterials puts locked before complete, so the flag must be cleared first or
    // CompletWaypoint would leave the locked look in place.
    m_IsLocked = false;
    CompletWaypoint();
    UnlockWaypoint();
    UnlockBonus();
    // Does nothing in this class; an override runs when the flags and save lists are already up to
    // date, but before the camera clip.
    SynchCameraAnimation();
    co_await EndOfFrame{};
    co_await EndOfFrame{};

    if (playCameraAnimationOnFinish) {
        Camera* camera = VaroManageCamera::Single().GetMainCamera();
        if (camera == nullptr) {
            camera = Camera::Main();
        }
        Animator* clips = camera != nullptr ? camera->Object().GetComponent<Animator>() : nullptr;
        // A missing camera, animator or clip is logged and passed over rather than ending the
        // routine, because the input lock taken above must still be released below.
        if (clips == nullptr || !clips->HasState(cameraAnimationOnFinish)) {
            Log::Error("Clip " + cameraAnimationOnFinish + " not found on camera");
        } else {
            Transform& pose = camera->Object().GetTransform();
            // The pose is taken before the clip plays, as the place to bring the camera back to
            // afterwards.
            const Quat rotation = pose.Rotation();
            const Vec3 position = pose.Position();
            SceneObject* ui = Engine::Current().Scenes().FindObject("UI_WorldMap");
            if (ui != nullptr) {
                ui->SetActive(false);
            }
            clips->Play(cameraAnimationOnFinish);
            co_await WaitSeconds{clips->CurrentClipLength()};
            if (ui != nullptr) {
                ui->SetActive(true);
            }
            const Quat fromRotation = pose.Rotation();
            const Vec3 fromPosition = pose.Position();
            // The way back takes about one second, since t grows by the frame time. With frames of
            // 0.25 s it uses t = 0, 0.25, 0.5 and 0.75, so the exact pose has to be set after the
            // loop.
            for (float t = 0.0f; t < 1.0f; t += Time::Delta()) {
                co_await EndOfFrame{};
                pose.SetPositionAndRotation(Lerp(fromPosition, position, t),
                                            Slerp(fromRotation, rotation, t));
            }
            pose.SetPositionAndRotation(position, rotation);
        }
    }

    // The character is fetched afresh, since the clip and the way back may have taken several
    // seconds.
    if (VaroWorldMapCharacter* again = VaroWorldMapCharacter::single()) {
        again->SetInputLocked(false);
    }
    AfterCameraAnimation();
}

// --- Lines -----------------------------------------------------------------------------------

void VaroWaypointScript::SetLineFill(LineRenderer& line, float fill) {
    line.material.SetFloat("_transition", fill);
    // The colour clamps the fill while the material gets it as it is. A fill of 0.5 gives an alpha
    // of 0.775, halfway between 0.55 and 1.
    const Rgba colour = Rgba::Lerp(kLineEmpty, Rgba::White(), std::clamp(fill, 0.0f, 1.0f));
    line.startColor = colour;
    line.endColor = colour;
}

void VaroWaypointScript::ManageLines() {
    ManageLine(m_LineToUnlocked, m_WaypointUnlockedWhenLevelOver.Get());
    ManageLine(m_LineToBonus, m_WaypointBonus.Get());
    // Lines left over from earlier links go.
    std::vector<SceneObject*> stray;
    // Strays are collected first and destroyed in a second loop, so that removals cannot shift the
    // child indices during the scan.
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        SceneObject* child = Object().Child(i);
        if (child != nullptr && child->CompareTag(kLineTag) && child != m_LineToUnlocked.Get() &&
            child != m_LineToBonus.Get()) {
            stray.push_back(child);
        }
    }
    for (SceneObject* child : stray) {
        SceneObject::Destroy(child);
    }
}

// Brings one line in step with its target. Without an active target the line is removed; without a
// line one is drawn, already at its final fill; an existing line is repositioned and, if the
// target is open, filled by an animation.
void VaroWaypointScript::ManageLine(Ref<SceneObject>& line, SceneObject* target) {
    if (target == nullptr || !target->ActiveInHierarchy()) {
        if (SceneObject* existing = line.Get()) {
            SceneObject::DestroyImmediate(existing);
        }
        line.Reset(nullptr);
        return;
    }
    if (!line) {
        line.Reset(DrawLine(*target));
        return;
    }
    LineRenderer* renderer = line->GetComponent<LineRenderer>();
    if (renderer == nullptr) {
        return;
    }
    const Vec3 from = Object().GetTransform().Position();
    const Vec3 to = target->GetTransform().Position();
    renderer->SetPoints(
        {TowardsBy(from, to, m_linePositionOffset), TowardsBy(to, from, m_linePositionOffset)});
    renderer->material = m_MaterialLine;
    const VaroWaypointScript* waypoint = target->GetComponent<VaroWaypointScript>();
    // The colour is worked out from the fill that the newly assigned material carries, so the two
    // agree until the animation takes over.
    SetLineFill(*renderer, renderer->material.GetFloat("_transition"));
    // Each call that finds a line to an unlocked waypoint starts the fill again from 0. A locked
    // target, or one without the script, keeps the fill set above.
    if (waypoint != nullptr && !waypoint->IsLocked()) {
        StartRoutine(UpdateMaterialTransition(Ref<LineRenderer>(renderer)));
    }
}

SceneObject* VaroWaypointScript::DrawLine(SceneObject& target) {
    // The line must be a child of this waypoint and carry the line tag, because that is how
    // ManageLines finds strays later.
    SceneObject& line = SceneObject::Create("To " + target.Name(), &Object());
    line.GetTransform().SetPosition(Object().GetTransform().Position());
    line.SetTag(std::string(kLineTag));
    LineRenderer& renderer = line.AddComponent<LineRenderer>();
    renderer.sortingLayerName = "Lines";
    renderer.material = m_MaterialLine;
    const VaroWaypointScript* waypoint = target.GetComponent<VaroWaypointScript>();
    // Only a target known to be locked starts empty; one without the waypoint script gets a full
    // line.
    SetLineFill(renderer, waypoint != nullptr && waypoint->IsLocked() ? 0.0f : 1.0f);
    renderer.startWidth = 0.1f;
    renderer.endWidth = 0.1f;
    const Vec3 from = Object().GetTransform().Position();
    const Vec3 to = target.GetTransform().Position();
    // Each end is pulled in by 0.5: waypoints at x = 0 and x = 4 get a line from 0.5 to 3.5.
    // Waypoints less than 1 apart would have the two ends cross.
    renderer.SetPoints(
        {TowardsBy(from, to, m_linePositionOffset), TowardsBy(to, from, m_linePositionOffset)});
    return &line;
}

// The reference is taken by value so that the routine keeps its own copy after ManageLine has
// returned.
Routine VaroWaypointScript::UpdateMaterialTransition(Ref<LineRenderer> line) {
    co_await WaitSeconds{1.0f};
    AudioSource* sound = audioSourceLine.Get();
    if (sound != nullptr) {
        sound->clip = audioLineComplet;
        sound->loop = true;
        sound->Play();
    }
    float t = 0.0f;
    while (true) {
        co_await EndOfFrame{};
        LineRenderer* renderer = line.Get();
        // The line can be destroyed while the routine waits, so it is checked every frame; leaving
        // by break still reaches the sound clean-up below.
        if (renderer == nullptr) {
            break;
        }
        SetLineFill(*renderer, t);
        // The fill takes about 0.7 s: a frame of 0.07 s adds 0.1 to t.
        t += Time::Delta() * (1.0f / 0.7f);
        if (AudioSource* s = audioSourceLine.Get()) {
            s->pitch = lineCompletPitchOverTime.Evaluate(t);
        }
        if (t >= 1.0f) {
            break;
        }
    }
    // Both ways out of the loop come here, because the clip was set to repeat and would otherwise
    // go on playing. The pitch goes back to 1 after following the curve.
    if (AudioSource* s = audioSourceLine.Get()) {
        s->loop = false;
        s->pitch = 1.0f;
        s->Stop();
    }
}

} // namespace varo
