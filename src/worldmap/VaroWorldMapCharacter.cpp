/*
 * Moves the player's character between the waypoints of the world map and launches the scene of
 * the one it stands on. Input picks a neighbour, or a click plans a route, into m_PathTargeted;
 * MovementStep then consumes that path from its back, one leg at a time, with m_WaypointTargeted
 * as the leg under way and m_CurrentWaypoint as the last waypoint reached. The camera is sent
 * ahead through its own queue of destinations and reports back to DestinationAchieved, which can
 * give input back. Init must have run before any of this, and runs again whenever the start
 * waypoint changes.
 */
#include "worldmap/VaroWorldMapCharacter.h"

#include "boards/VaroBoard.h"
#include "camera/VaroManageCamera.h"
#include "effects/VaroFx.h"
#include "flow/VaroManageLevels.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/app/Advertisements.h"
#include "platform/input/Input.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/UiGraphic.h"
#include "progress/VaroSave.h"
#include "worldmap/VaroCameraWorldMap.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWaypointScriptDoor.h"

#include <algorithm>
#include <cctype>

namespace varo {

VaroWorldMapCharacter::Singleton VaroWorldMapCharacter::_single;

VARO_REGISTER_COMPONENT(VaroWorldMapCharacter) {
    type.Field("m_StartingWaypoint", &VaroWorldMapCharacter::m_StartingWaypoint)
        .Field("m_timeTravel", &VaroWorldMapCharacter::m_timeTravel)
        .Field("m_speedCurve", &VaroWorldMapCharacter::m_speedCurve)
        .Field("teleportation_IN", &VaroWorldMapCharacter::teleportation_IN)
        .Field("teleportation_OUT", &VaroWorldMapCharacter::teleportation_OUT)
        .Field("teleportationDistance", &VaroWorldMapCharacter::teleportationDistance)
        .Field("offsetPosition", &VaroWorldMapCharacter::offsetPosition)
        .Field("textUiLevelName", &VaroWorldMapCharacter::textUiLevelName)
        .Field("uiVaroCubCollectAndLevelInfo", &VaroWorldMapCharacter::uiVaroCubCollectAndLevelInfo)
        .Field("m_LoadingLevelUI", &VaroWorldMapCharacter::m_LoadingLevelUI)
        .Field("m_MenuAffInfoBlock", &VaroWorldMapCharacter::m_MenuAffInfoBlock)
        .Field("m_OpenDoorUI", &VaroWorldMapCharacter::m_OpenDoorUI)
        .Field("m_varoCubes", &VaroWorldMapCharacter::m_varoCubes)
        .Field("m_varoCubesOn", &VaroWorldMapCharacter::m_varoCubesOn)
        .Field("m_varoCubesOff", &VaroWorldMapCharacter::m_varoCubesOff)
        .Field("m_WorldMapManager", &VaroWorldMapCharacter::m_WorldMapManager)
        .Field("delayStopBeforeUnlock", &VaroWorldMapCharacter::delayStopBeforeUnlock)
        .Operation("LaunchLevel", &VaroWorldMapCharacter::LaunchLevel)
        .Operation("Reload", &VaroWorldMapCharacter::Reload);
}

namespace {

void Show(SceneObject* object, bool shown) {
    // SetActive is called on a real change only, so the menu code can ask for the same state every
    // frame.
    if (object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

Vec3 PositionOf(const SceneObject& object) {
    return object.GetTransform().Position();
}

// Where a destination reached by the camera is a waypoint: the same point of the map's plane,
// allowing for the rounding of the camera's offset going there and back.
bool SameMapPoint(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    // Height is ignored, and the limit is on the squared distance, so points within 0.001 units
    // match: 0.0005 apart gives 0.00000025 and passes, 0.002 apart gives 0.000004 and fails.
    return dx * dx + dz * dz < 1e-6f;
}

} // namespace

VaroWorldMapCharacter* VaroWorldMapCharacter::single() {
    return _single.Get();
}

void VaroWorldMapCharacter::OnCreate() {
    _single.Claim(*this);
}

void VaroWorldMapCharacter::OnDestroy() {
    _single.Release(*this);
}

// Clearing init makes Init run in full again, which places the character and the camera at the new
// waypoint at once, without a walk.
void VaroWorldMapCharacter::SetStartWaypoint(VaroWaypointScript* waypoint) {
    m_StartingWaypoint.Reset(waypoint);
    init = false;
    Init();
}

void VaroWorldMapCharacter::Reload() {
    init = false;
    Init();
}

// The camera is looked up once and kept; while none is found, every call searches and logs again.
// Callers must handle a null result.
VaroCameraWorldMap* VaroWorldMapCharacter::GetCamera() {
    if (!m_Camera) {
        m_Camera.Reset(Engine::Current().Scenes().FindObjectOfType<VaroCameraWorldMap>());
    }
    if (!m_Camera) {
        Log::Error(
            "There is no VaroCameraWorldMap in the scene.\nMake sure to have one camera with component "
            "VaroCameraWorldMap attach to it.");
    }
    return m_Camera.Get();
}

void VaroWorldMapCharacter::Init() {
    if (init) {
        return;
    }
    // Set before the work below, so a nested call to Init would return at once.
    init = true;
    if (_single.Get() == nullptr) {
        _single.Claim(*this);
    }
    // Without a starting waypoint (the manager sets one from the slot, or the first one) the
    // character stays where the scene put it.
    if (VaroWaypointScript* start = m_StartingWaypoint.Get()) {
        Object().GetTransform().SetPosition(PositionOf(start->Object()) + offsetPosition);
        m_CurrentWaypoint.Reset(start);
    }
    // Comes after the placement above because the camera is teleported to the character's own
    // position.
    if (VaroCameraWorldMap* camera = GetCamera()) {
        camera->TeleportCamera(PositionOf(Object()));
        // Init runs again on every new start: one subscription, however often.
        camera->OnDestination().Unsubscribe(*this);
        camera->OnDestination().Subscribe(*this,
                                          [this](Vec3 destination) { DestinationAchieved(destination); });
    }
    m_animator.Reset(Object().GetComponentInChildren<Animator>(true));
    if (Animator* animator = m_animator.Get()) {
        animator->SetBool("Ground", true);
        animator->SetFloat("Speed", 0.0f);
    }
    if (Camera* main = VaroManageCamera::Single().GetMainCamera()) {
        if (auto* mapCamera = main->Object().GetComponent<VaroCameraWorldMap>()) {
            mapCamera->ForceSetPosition();
        }
    }
    // A reveal that was still pending is dropped, so the next camera arrival is not taken for it.
    _moveToUnlock = false;
}

void VaroWorldMapCharacter::SetAnimatorSpeed(float speed) {
    if (Animator* animator = m_animator.Get()) {
        animator->SetFloat("Speed", speed);
    }
}

// The panel is found as the grandparent of the level name label, so moving the label to another
// depth in the UI tree changes which object is shown and hidden. A missing label or parent gives
// null, which Show accepts.
SceneObject* VaroWorldMapCharacter::InformationPanel() const {
    const UiText* label = textUiLevelName.Get();
    SceneObject* parent = label != nullptr ? label->Object().Parent() : nullptr;
    return parent != nullptr ? parent->Parent() : nullptr;
}

void VaroWorldMapCharacter::ShowPanel(bool shown) {
    Show(InformationPanel(), shown);
}

// --- Every frame -----------------------------------------------------------------------------

void VaroWorldMapCharacter::OnFrame() {
    if (!init) {
        Init();
    }
    VaroWaypointScript* current = m_CurrentWaypoint.Get();
    if (UiText* label = textUiLevelName.Get(); label != nullptr && current != nullptr) {
        label->SetText(SceneExists(*current) ? current->m_LevelName
                                             : current->m_LevelName + " (coming soon)");
    }
    bool walkStarted = false;
    if (!m_IsMoving && !m_IsInputLocked && !m_paused) {
        const float horizontal = Input::GetAxisRaw("Horizontal");
        // One push of the axis gives one move: horizontalReset stays false until the axis is read
        // as zero again, so holding the direction does not choose a second target.
        if (horizontal != 0.0f && horizontalReset) {
            horizontalReset = false;
            ChooseClosestTarget(horizontal < 0.0f ? Vec3{-1, 0, 0} : Vec3{1, 0, 0});
        } else if (horizontal == 0.0f) {
            horizontalReset = true;
        }
    }
    if (!m_IsMoving && !m_IsInputLocked) {
        if (!m_paused) {
            const float vertical = Input::GetAxisRaw("Vertical");
            // The empty path test keeps a diagonal push from queuing two targets, since the
            // horizontal branch may have filled the path earlier in this frame.
            if (vertical != 0.0f && verticalReset && m_PathTargeted.empty()) {
                verticalReset = false;
                ChooseClosestTarget(vertical < 0.0f ? Vec3{0, 0, -1} : Vec3{0, 0, 1});
            } else if (vertical == 0.0f) {
                verticalReset = true;
            }
        }
        // Read outside the pause test, so a path that is already queued still starts while
        // m_paused is set.
        walkStarted = !m_PathTargeted.empty();
    }
    if (!walkStarted && !m_IsMoving) {
        current = m_CurrentWaypoint.Get();
        if (current != nullptr) {
            // The idle character is put back on its waypoint every frame, so any code that moves
            // it must also change m_CurrentWaypoint or the move is undone here.
            Object().GetTransform().SetPosition(PositionOf(current->Object()) + offsetPosition);
        }
        if (!m_WaypointTargeted && !m_IsInputLocked && !m_paused) {
            ShowWaypointInfo();
        }
        // This call also begins legs. Between two legs m_IsMoving is false, and with input locked
        // walkStarted is false too, so the walk passes through this branch for a frame.
        MovementStep();
        // The flag lasts until the end of one frame: it stops ShowWaypointInfo from treating a
        // Submit press in that frame as a launch.
        m_JustUnlocked = false;
        return;
    }
    HideMenus();
    MovementStep();
    m_JustUnlocked = false;
}

bool VaroWorldMapCharacter::SceneExists(VaroWaypointScript& waypoint) {
    // Asked every frame: the answer is kept until the character stands elsewhere.
    if (m_sceneCheckedFor.Get() != &waypoint) {
        m_sceneCheckedFor.Reset(&waypoint);
        const VaroManageLevels* levels = VaroManageLevels::Single();
        // With no level manager the scene counts as existing, so the label does not say "coming
        // soon". That answer is kept as well, until another waypoint is asked about.
        m_sceneExists = levels == nullptr || levels->SceneExists(waypoint.m_SceneToLoad);
    }
    return m_sceneExists;
}

void VaroWorldMapCharacter::HideMenus() {
    Show(m_OpenDoorUI.Get(), false);
    Show(m_LoadingLevelUI.Get(), false);
    if (UiText* label = textUiLevelName.Get()) {
        Show(&label->Object(), false);
    }
    ShowPanel(false);
    Show(m_MenuAffInfoBlock.Get(), false);
}

bool VaroWorldMapCharacter::LaunchAllowed() const {
    const VaroWaypointScript* current = m_CurrentWaypoint.Get();
    const auto* door = dynamic_cast<const VaroWaypointScriptDoor*>(current);
    // Only doors can refuse. An ordinary waypoint, or no waypoint at all, gives true, and
    // LaunchLevel makes its own check for null.
    return door == nullptr || door->CanBeLaunched();
}

void VaroWorldMapCharacter::ShowWaypointInfo() {
    VaroWaypointScript* current = m_CurrentWaypoint.Get();
    UiText* label = textUiLevelName.Get();
    if (label == nullptr || !m_LoadingLevelUI) {
        // Static, so the warning is logged once per run of the program although this method is
        // called on every idle frame.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("There are no \"Aff Level UI\" or \"Loading Level UI\" in the Player");
        }
    }
    ShowPanel(true);
    if (label != nullptr) {
        Show(&label->Object(), true);
    }
    const bool isDoor = dynamic_cast<VaroWaypointScriptDoor*>(current) != nullptr;
    const bool allowed = LaunchAllowed();
    if (Input::GetButtonDown("Submit") && !m_JustUnlocked && allowed) {
        LaunchLevel();
    }
    const bool playable = current == nullptr || SceneExists(*current);
    // A closed door the player cannot afford shows the information block in place of the launch
    // prompt. Other waypoints do not touch that block here; HideMenus has hidden it when the walk
    // began.
    if (isDoor) {
        Show(m_LoadingLevelUI.Get(), allowed && playable);
        Show(m_MenuAffInfoBlock.Get(), !allowed);
    } else {
        Show(m_LoadingLevelUI.Get(), playable);
    }
    Show(m_OpenDoorUI.Get(), false);
    int gathered = 0;
    if (VaroSave* save = VaroSave::Single(); save != nullptr && current != nullptr) {
        for (const CollectiblesData& cube : save->GameData().CollectiblesData.CollectiblesGathered) {
            // Cubes are matched to the waypoint by scene name, so a level's own cubes are counted
            // and not the slot's total.
            gathered += cube.LevelName == current->m_SceneToLoad ? 1 : 0;
        }
    }
    // At most three icons are used. With 2 cubes gathered, icons 0 and 1 get the "on" sprite and
    // icon 2 the "off" sprite; for a door all three are hidden.
    for (std::size_t i = 0; i < m_varoCubes.size() && i < 3; ++i) {
        UiImage* icon = m_varoCubes[i].Get();
        if (icon == nullptr) {
            continue;
        }
        Show(&icon->Object(), !isDoor);
        if (!isDoor) {
            icon->SetSprite(static_cast<int>(i) < gathered ? m_varoCubesOn : m_varoCubesOff);
        }
    }
}

// --- Choosing where to go --------------------------------------------------------------------

void VaroWorldMapCharacter::ChooseClosestTarget(Vec3 direction) {
    VaroWaypointScript* current = m_CurrentWaypoint.Get();
    if (current == nullptr) {
        return;
    }
    const Vec3 from = PositionOf(Object());
    SceneObject* best = nullptr;
    float bestAngle = 360.0f;
    for (const Ref<SceneObject>& neighbour : current->ConnectedWaypoints()) {
        SceneObject* candidate = neighbour.Get();
        if (candidate == nullptr) {
            continue;
        }
        Vec3 towards = PositionOf(*candidate) - from;
        // Height is dropped so that a neighbour on higher or lower ground is judged by its
        // direction on the map alone.
        towards.y = 0.0f;
        const float angle = AngleBetween(towards, direction);
        if (angle <= bestAngle) { // a later neighbour wins a tie
            bestAngle = angle;
            best = candidate;
        }
    }
    // The neighbour must lie within 45 degrees of the push. One at offset (2, 0, 1) is about 27
    // degrees from right and is accepted, but about 63 degrees from up and is refused then. The
    // lock is tested after the choice, so a locked closest neighbour means no move, not a move to
    // the second closest.
    if (best != nullptr && bestAngle <= 45.0f && AddTarget(best, false)) {
        if (VaroCameraWorldMap* camera = GetCamera()) {
            ShowPanel(false);
            camera->AddDestination(PositionOf(*best));
        }
    }
}

// Returns false, with nothing changed, for an object without a waypoint, for the current waypoint
// and for a locked one. Otherwise the current waypoint is told the player leaves before any path
// is set.
bool VaroWorldMapCharacter::AddTarget(SceneObject* target, bool a_isClick) {
    VaroWaypointScript* waypoint = target != nullptr ? target->GetComponent<VaroWaypointScript>() : nullptr;
    VaroWaypointScript* current = m_CurrentWaypoint.Get();
    if (waypoint == nullptr || waypoint == current || waypoint->IsLocked()) {
        return false;
    }
    if (current != nullptr) {
        current->OnPlayerLeaved();
    }
    if (!a_isClick) {
        // A target chosen by direction is a direct neighbour, so it is a path of one leg and needs
        // no search.
        m_PathTargeted.emplace_back(target);
        return true;
    }
    const int legs = Pathfinding(target);
    const float distance = Vec3::Distance(PositionOf(*target), PositionOf(Object()));
    // Six legs or more teleport at any distance, three to five only when the target is at least
    // teleportationDistance away in a straight line, and two or fewer are walked.
    if (legs > 5 || (legs > 2 && distance >= teleportationDistance)) {
        StartRoutine(TeleportationOnWaypoint(Ref<VaroWaypointScript>(waypoint)));
    } else if (VaroCameraWorldMap* camera = GetCamera()) {
        ShowPanel(false);
        camera->AddDestination(PositionOf(*target));
    }
    return true;
}

// Fills m_PathTargeted with the final target at the front and the next leg at the back, the order
// in which MovementStep takes them, and returns its length. During a move the leg put into
// m_WaypointTargeted is already removed and so is not counted.
int VaroWorldMapCharacter::Pathfinding(SceneObject* target) {
    std::vector<Ref<SceneObject>> path;
    VaroWaypointScript* current = m_CurrentWaypoint.Get();
    if (VaroWaypointScript* leg = m_WaypointTargeted.Get()) {
        // During a move the walk is planned again from the leg's target.
        leg->CheckConnected(nullptr, target, path);
        m_PathTargeted = std::move(path);
        // The new route may lead back through the waypoint just left. That entry is dropped, as is
        // the last one when the leg's target is already the current waypoint.
        if (!m_PathTargeted.empty() &&
            (leg == current || (current != nullptr && m_PathTargeted.back().Get() == &current->Object()))) {
            m_PathTargeted.pop_back();
        }
        if (!m_PathTargeted.empty()) {
            SceneObject* next = m_PathTargeted.back().Get();
            m_WaypointTargeted.Reset(next != nullptr ? next->GetComponent<VaroWaypointScript>() : nullptr);
            m_PathTargeted.pop_back();
        }
    } else if (current != nullptr) {
        current->CheckConnected(nullptr, target, path);
        m_PathTargeted = std::move(path);
    }
    return static_cast<int>(m_PathTargeted.size());
}

// --- Walking ---------------------------------------------------------------------------------

void VaroWorldMapCharacter::MovementStep() {
    // Arrival, a frame after the last leg.
    if (m_IsMoving && m_PathTargeted.empty() && !m_WaypointTargeted.Get()) {
        m_IsMoving = false;
    }
    // The last leg has emptied the path but left m_WaypointTargeted set, and that pair of facts
    // marks the arrival. The slot's CurrentWaypoint and m_CurrentWaypoint are updated before
    // OnPlayerArrived, so the waypoint's reaction sees the new position.
    if (m_IsMoving && m_PathTargeted.empty()) {
        finishedMove = true;
        m_IsMoving = false;
        SetInputLocked(false);
        SetAnimatorSpeed(0.0f);
        VaroWaypointScript* arrived = m_WaypointTargeted.Get();
        if (VaroSave* save = VaroSave::Single(); save != nullptr && arrived != nullptr) {
            save->GameData().WorldMapData.CurrentWaypoint = arrived->m_SceneToLoad;
        }
        m_CurrentWaypoint.Reset(arrived);
        m_WaypointTargeted.Reset(nullptr);
        if (arrived != nullptr) {
            arrived->OnPlayerArrived();
        }
        return;
    }
    if (VaroWaypointScript* leg = m_WaypointTargeted.Get()) {
        // Each leg owns an equal slice of the curve's time axis. For two legs on a straight curve,
        // leg 0 has min 0 and max 0.5, leg 1 has min 0.5 and max 1, and factor is 2 for both,
        // which stretches the slice to the range 0 to 1.
        if (!m_IsMoving) {
            part += 1;
            const float n = static_cast<float>(maxPart);
            min = m_speedCurve.Evaluate(static_cast<float>(part) / n);
            max = m_speedCurve.Evaluate(static_cast<float>(part + 1) / n);
            // A curve flat over a leg's slice would never finish the leg: that leg is then done
            // at once.
            factor = maxPart == 1 ? 1.0f : (max > min ? 1.0f / (max - min) : 0.0f);
        }
        m_IsMoving = true;
        Transform& pose = Object().GetTransform();
        const Vec3 target = PositionOf(leg->Object());
        Vec3 scale = pose.LocalScale();
        // The sign of the x scale turns the figure towards its target: negative when the target
        // lies to the left, positive otherwise. The 0.15 replaces whatever x scale was set before.
        scale.x = target.x < pose.Position().x ? -0.15f : 0.15f;
        pose.SetLocalScale(scale);
        SetAnimatorSpeed(20.0f);
        // Time is measured from the start of the whole walk, so m_timeTravel covers all legs
        // together and longer routes move faster. A travel time of zero or less counts as fully
        // elapsed.
        const float elapsed = m_timeTravel > 0.0f ? (Time::Now() - timeStart) / m_timeTravel : 1.0f;
        // On the first of two legs with a straight curve, a quarter of the travel time gives (0.25
        // - 0) * 2 = 0.5, halfway along that leg.
        const float b = factor == 0.0f ? 1.0f : (m_speedCurve.Evaluate(elapsed) - min) * factor;
        const VaroWaypointScript* current = m_CurrentWaypoint.Get();
        const Vec3 from = current != nullptr ? PositionOf(current->Object()) : target;
        // A curve that overshoots the range does not move the character on that frame; past 1, the
        // exact target is set below.
        if (b >= 0.0f && b <= 1.0f) {
            pose.SetPosition(Lerp(from + offsetPosition, target + offsetPosition, b));
        }
        if (b < 1.0f) {
            return;
        }
        pose.SetPosition(target + offsetPosition);
        m_CurrentWaypoint.Reset(leg);
        if (!m_PathTargeted.empty()) {
            m_PathTargeted.pop_back();
        }
        // With m_IsMoving false, the next step sees a fresh leg and computes its slice of the
        // curve.
        if (!m_PathTargeted.empty()) {
            // The next leg starts from here.
            m_IsMoving = false;
        } else {
            return; // the arrival follows on the next frame
        }
    }
    if (m_PathTargeted.empty()) {
        return;
    }
    // finishedMove is true only between walks, so the clock and the leg counter are set once per
    // walk and later legs keep the same timeStart. part starts at -1 because beginning a leg
    // raises it first, which makes the first leg 0.
    if (finishedMove) {
        SetInputLocked(true);
        timeStart = Time::Now();
        part = -1;
        maxPart = static_cast<std::int32_t>(m_PathTargeted.size());
    }
    finishedMove = false;
    SceneObject* next = m_PathTargeted.back().Get();
    // The path entry stays in place while the leg is walked and is popped on reaching it; an empty
    // path therefore means the last leg is done.
    m_WaypointTargeted.Reset(next != nullptr ? next->GetComponent<VaroWaypointScript>() : nullptr);
}

// The target is held as a Ref passed by value, because the waypoint may be gone after the wait and
// must be looked up again then.
Routine VaroWorldMapCharacter::TeleportationOnWaypoint(Ref<VaroWaypointScript> target) {
    // Drops the route that Pathfinding has just stored, otherwise MovementStep would start walking
    // it.
    m_PathTargeted.clear();
    m_IsMoving = false;
    SetInputLocked(true);
    if (ParticleSystem* in = teleportation_IN.Get()) {
        in->Play();
    }
    co_await WaitSeconds{0.75f};
    if (VaroWaypointScript* waypoint = target.Get()) {
        const Vec3 position = PositionOf(waypoint->Object());
        if (VaroCameraWorldMap* camera = GetCamera()) {
            ShowPanel(false);
            camera->AddDestination(position);
        }
        // Position and m_CurrentWaypoint change together, since OnFrame puts an idle character
        // back on its current waypoint. OnPlayerArrived is not called on this path.
        Object().GetTransform().SetPosition(position + offsetPosition);
        m_CurrentWaypoint.Reset(waypoint);
    }
    if (ParticleSystem* out = teleportation_OUT.Get()) {
        out->Play();
    }
    co_await WaitSeconds{0.75f};
    SetInputLocked(false);
}

// --- Launching and reveals -------------------------------------------------------------------

void VaroWorldMapCharacter::LaunchLevel() {
    // Refused from the moment a leg is chosen until the arrival has been handled, so the scene
    // launched is the one of the waypoint the character stands on.
    if (m_IsMoving || m_WaypointTargeted) {
        return;
    }
    VaroWaypointScript* waypoint = m_CurrentWaypoint.Get();
    if (waypoint == nullptr) {
        return;
    }
    VaroManageLevels* levels = VaroManageLevels::Single();
    if (levels == nullptr) {
        Log::Warning("Waypoint " + waypoint->Object().Name() + ": there is no level manager to launch \"" +
                     waypoint->m_SceneToLoad + "\"");
        return;
    }
    // A waypoint can stand for a scene the game does not hold yet: it launches nothing.
    if (!levels->SceneExists(waypoint->m_SceneToLoad)) {
        Log::Warning("Waypoint " + waypoint->Object().Name() + ": the scene \"" + waypoint->m_SceneToLoad +
                     "\" is not in the game yet; nothing is launched");
        return;
    }
    VaroSave* save = VaroSave::Single();
    std::string lowerName = waypoint->Object().Name();
    // The cast to unsigned char matters: std::tolower is undefined for negative char values other
    // than EOF. The search below matches "end" anywhere in the object's name, so "TheEnd" and
    // "Bender" both count.
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (save != nullptr && lowerName.find("end") != std::string::npos) {
        std::vector<std::string>& completed = save->GameData().WorldMapData.CompletWaypoints;
        // "END" is stored among the completed waypoints as a marker, so the video is requested the
        // first time and not on later launches with the same slot.
        if (std::find(completed.begin(), completed.end(), "END") == completed.end()) {
            completed.emplace_back("END");
            Log::Info("End level");
            Advertisements::ShowVideo("video");
        }
    }
    if (save != nullptr) {
        // Lets LoadWorldMap put the character back on this waypoint when the map is loaded again.
        save->GameData().WorldMapData.CurrentWaypoint = waypoint->m_SceneToLoad;
    }
    VaroBoard::WipeBoards();
    // If both flags are set, the cinematic wins over the auto-scroll. The cinematic load takes no
    // camera number.
    if (waypoint->m_launchCinematic) {
        levels->LoadCinematic(waypoint->m_SceneToLoad, waypoint->m_MusicNumber, waypoint->transitionStyle);
    } else if (waypoint->m_isAutoScroll) {
        levels->LoadAutoScroll(waypoint->m_SceneToLoad, waypoint->m_MusicNumber, waypoint->m_cameraNumber,
                               waypoint->transitionStyle);
    } else {
        levels->LoadLevel(waypoint->m_SceneToLoad, waypoint->m_MusicNumber, waypoint->m_cameraNumber,
                          waypoint->transitionStyle);
    }
}

// Queues a camera trip to the newly unlocked waypoint, a stop of delayStopBeforeUnlock, then the
// way back to the character. A bonus request without a bonus waypoint falls back to the next one;
// with neither, the stop and the return are still queued.
void VaroWorldMapCharacter::LevelUnlocked(bool bonusLevel) {
    SetInputLocked(true);
    VaroCameraWorldMap* camera = GetCamera();
    VaroWaypointScript* current = m_CurrentWaypoint.Get();
    if (camera == nullptr) {
        return;
    }
    ShowPanel(false);
    VaroWaypointScript* bonus = current != nullptr ? current->BonusWaypoint() : nullptr;
    VaroWaypointScript* next = current != nullptr ? current->NextWaypoint() : nullptr;
    if (bonusLevel && bonus != nullptr) {
        camera->AddDestination(PositionOf(bonus->Object()));
    } else if (next != nullptr) {
        camera->AddDestination(PositionOf(next->Object()));
    }
    camera->StopCamera(delayStopBeforeUnlock);
    camera->AddDestination(PositionOf(Object()));
    // Tells DestinationAchieved that the coming arrival is the reveal and not the end of an
    // ordinary move.
    _moveToUnlock = true;
}

void VaroWorldMapCharacter::DestinationAchieved(Vec3 destination) {
    VaroCameraWorldMap* camera = m_Camera.Get();
    if (_moveToUnlock) {
        _moveToUnlock = false;
        VaroWaypointScript* current = m_CurrentWaypoint.Get();
        VaroWaypointScript* revealed = nullptr;
        if (current != nullptr) {
            VaroWaypointScript* bonus = current->BonusWaypoint();
            VaroWaypointScript* next = current->NextWaypoint();
            // The bonus is compared first, so it is the one revealed if both waypoints share the
            // same point of the map.
            if (bonus != nullptr && SameMapPoint(PositionOf(bonus->Object()), destination)) {
                revealed = bonus;
            } else if (next != nullptr && SameMapPoint(PositionOf(next->Object()), destination)) {
                revealed = next;
            }
        }
        if (revealed != nullptr) {
            if (camera != nullptr) {
                camera->StopCamera(camera->m_DurationOfLockOnPlayer);
            }
            if (SceneObject* fx = revealed->m_FxUnlock.Get()) {
                fx->GetTransform().SetPosition(destination + offsetPosition);
                VaroFx::PlayFxGroupWithoutHero(fx);
            }
            // Input stays locked here because the camera still has to return; the arrival back at
            // the character goes through the last test of this method.
            return;
        }
        // The camera stopped at neither waypoint, so there is nothing to reveal and control is
        // given back at once.
        SetInputLocked(false);
        ShowPanel(true);
        return;
    }
    // During a walk MovementStep unlocks input on arrival, so the camera may do it only when no
    // leg is targeted and its queue is down to one destination.
    if (!m_WaypointTargeted && camera != nullptr && camera->DestinationCount() == 1) {
        SetInputLocked(false);
        ShowPanel(true);
    }
}

} // namespace varo
