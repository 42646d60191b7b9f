/*
 * Turns level events and load requests into runs of one coroutine, AsyncTransition, in which the
 * scene changes happen. The loaders write the numbers and hand over a scene name and a kind; a
 * reset hands over the active scene's own name and a stored callback. `started` and `ended` give
 * the phase: not started is idle, started alone means the screen is being covered, both together
 * mean it is covered and the scene work goes on. IntroEnded marks the step between the last two
 * and runs the callback there. The camera manager is told the kind and the effect number as they
 * change.
 */
#include "flow/VaroManageLevels.h"

#include "boards/VaroBoard.h"
#include "camera/VaroCameraLevels.h"
#include "flow/AutoLoadRoot.h"
#include "framework/VaroLevelEvents.h"
#include "framework/VaroMono.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "progress/WorldData.h"
#include "scripted/GameActions.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace varo {

VaroManageLevels::Singleton VaroManageLevels::m_Single;

VARO_REGISTER_COMPONENT(VaroManageLevels) {
    type.Field("m_StateOnStart", &VaroManageLevels::m_StateOnStart)
        .Field("m_SceneRacine", &VaroManageLevels::m_SceneRacine)
        .Field("m_WorldMapName", &VaroManageLevels::m_WorldMapName)
        .Field("m_SplashScreen", &VaroManageLevels::m_SplashScreen)
        .Field("m_MainMenu", &VaroManageLevels::m_MainMenu)
        .Field("m_Intro", &VaroManageLevels::m_Intro)
        .Operation("ReloadCurrentLevel", &VaroManageLevels::ReloadCurrentLevel)
        .Operation("SetCamera", &VaroManageLevels::SetCamera);
}

namespace {

// The scene of that name loaded last (a scene loaded twice shows up twice).
Scene* LastSceneNamed(const SceneManager& scenes, const std::string& name) {
    for (std::size_t i = scenes.SceneCount(); i > 0; --i) {
        if (Scene* scene = scenes.SceneAt(i - 1); scene != nullptr && scene->Name() == name) {
            return scene;
        }
    }
    return nullptr;
}

} // namespace

VaroManageLevels* VaroManageLevels::Single() {
    return m_Single.Get();
}

void VaroManageLevels::OnCreate() {
    // A refused duplicate leaves before subscribing, so each level event is answered by one
    // manager.
    if (!m_Single.Claim(*this)) {
        return;
    }
    SubscribeToLevelEvents();
    m_cameraLevelManager.Reset(GameActions::GetComponentHierarchy<VaroCameraLevels>(Object()));
    m_currentID = -1;
    // With an AutoLoadRoot the content scene counts as a level from the start, so the kind is set
    // directly and no transition runs.
    if (AutoLoadRoot::Single() != nullptr) {
        m_CurrentState = VaroLevelState::Level;
        TellCameraLevels();
        return;
    }
    m_CurrentState = VaroLevelState::None;
    TellCameraLevels();
    // Only four kinds name a scene: with m_StateOnStart at None, its default, this call loads
    // nothing.
    LoadScene(m_StateOnStart, ETransition::None, ETransition::None);
}

void VaroManageLevels::OnDestroy() {
    m_Single.Release(*this);
}

// --- What the level tells the flow -----------------------------------------------------------

void VaroManageLevels::SubscribeToLevelEvents() {
    using Events = VaroLevelEvents;
    Events::HeroDied().Subscribe(*this, [this](const Events::HeroDeath& death) { OnHeroDied(death); });
    Events::ResetRequested().Subscribe(*this, [this](const Events::ResetRequest& request) {
        ReloadCurrentLevelBehind(request.cover == Events::Cover::Dead ? ETransition::dead : ETransition::None,
                                 request.beforeReset);
    });
    Events::LevelFinished().Subscribe(*this,
                                      [this](const Events::LevelFinish& finish) { OnLevelFinished(finish); });
}

void VaroManageLevels::OnHeroDied(const VaroLevelEvents::HeroDeath& death) {
    // Both branches end in a `dead` transition; the "quick" trigger and the missing delay set a
    // retry apart. The trigger goes first, so that it is set before the transition starts.
    if (death.quickRestart) {
        if (TransitionCamera* transition = TransitionCamera::instance()) {
            if (Animator* animator = transition->animator()) {
                animator->SetTrigger("quick");
            }
        }
        ReloadCurrentLevelBehind(ETransition::dead);
        return;
    }
    StartRoutine(ReloadAfterDeath(death.reloadDelay));
}

Routine VaroManageLevels::ReloadAfterDeath(float delay) {
    // The death shows for a while before the screen is covered.
    co_await WaitSeconds{delay};
    ReloadCurrentLevelBehind(ETransition::dead);
}

void VaroManageLevels::OnLevelFinished(const VaroLevelEvents::LevelFinish& finish) {
    // The world map applies the result when it loads next.
    WorldData::SetDatas(finish.levelName);
    const bool cinematic = finish.launchCinematic;
    const std::string& target = cinematic ? finish.cinematicLevel : m_WorldMapName;
    // Asking for a scene that does not exist would cover the screen for nothing: the player
    // stays in the finished level instead, and the log says why.
    if (!SceneExists(target)) {
        Log::Warning("Level " + finish.levelName + " finished, but there is no scene \"" + target +
                     "\" to go to; staying in " + finish.levelName);
        return;
    }
    Log::Info("Leaving " + finish.levelName + " for " + (cinematic ? "the cinematic " : "the world map ") +
              target);
    if (cinematic) {
        // The music number travels as LoadCinematic's cinNumber and so becomes m_currentID until a
        // later request overwrites it.
        LoadCinematic(finish.cinematicLevel, finish.musicNumber, ETransition::None, ETransition::None);
    } else {
        LoadScene(VaroLevelState::WorldMap, ETransition::None, ETransition::None);
    }
}

void VaroManageLevels::LoadScene(VaroLevelState newScene, ETransition inTransition,
                                 ETransition outTransition) {
    std::string name;
    switch (newScene) {
    case VaroLevelState::MainMenu:
        name = m_MainMenu;
        break;
    case VaroLevelState::WorldMap:
        name = m_WorldMapName;
        break;
    case VaroLevelState::SplashScreen:
        name = m_SplashScreen;
        break;
    case VaroLevelState::Intro:
        name = m_Intro;
        break;
    default:
        break;
    }
    // The name goes to the overload below, which derives the kind again through GetState. Level,
    // AutoScroll, Cinematics and None leave it empty and end here, with m_currentID unchanged.
    if (!name.empty()) {
        LoadScene(name, inTransition, outTransition);
    }
}

void VaroManageLevels::LoadScene(const std::string& newScene, ETransition inTransition,
                                 ETransition outTransition) {
    if (newScene.empty()) {
        return;
    }
    // A scene loaded by name has no number. The camera-effect number is left as the last level set
    // it.
    m_currentID = -1;
    StartTransition(newScene, GetState(newScene), inTransition, outTransition);
}

void VaroManageLevels::LoadLevel(const std::string& newLevel, int worldNumber, int cam,
                                 ETransition inTransition, ETransition outTransition) {
    if (newLevel.empty()) {
        return;
    }
    m_currentID = worldNumber;
    m_currentCameraEffect = cam;
    // From one level to another the kind stays Level, so SetState will tell the camera nothing
    // later. With cam 3, this call is the one that passes (true, 3); coming from a menu it passes
    // (false, 3), and SetState follows with true after the load.
    TellCameraLevels();
    StartTransition(newLevel, VaroLevelState::Level, inTransition, outTransition);
}

void VaroManageLevels::LoadAutoScroll(const std::string& newLevel, int worldNumber, int cam,
                                      ETransition inTransition, ETransition outTransition) {
    if (newLevel.empty()) {
        return;
    }
    m_currentID = worldNumber;
    m_currentCameraEffect = cam;
    // Needed for the same reason between two auto-scroll levels, where the kind does not change
    // either.
    TellCameraLevels();
    StartTransition(newLevel, VaroLevelState::AutoScroll, inTransition, outTransition);
}

void VaroManageLevels::LoadCinematic(const std::string& newCin, int cinNumber, ETransition inTransition,
                                     ETransition outTransition) {
    if (newCin.empty()) {
        return;
    }
    m_currentID = cinNumber;
    StartTransition(newCin, VaroLevelState::Cinematics, inTransition, outTransition);
}

void VaroManageLevels::Transition_Callback(std::function<void()> cb, ETransition inTransition,
                                           ETransition outTransition) {
    // Stored before the running-transition check: a call during the "in" part of another
    // transition replaces that transition's callback.
    callback = std::move(cb);
    // Naming the active scene makes toLoad equal to unload in AsyncTransition, which then skips
    // loading and unloading. Without an active scene both names are empty and the result is the
    // same.
    Scene* active = Engine::Current().Scenes().ActiveScene();
    StartTransition(active != nullptr ? active->Name() : std::string(), m_CurrentState, inTransition,
                    outTransition);
}

void VaroManageLevels::ReloadCurrentLevel() {
    // The order matters: components reset first, subscribers hear of it next, and the board starts
    // last, on a level that is already reset. Without a current board the first two steps have
    // still taken place.
    VaroMono::LevelReset();
    VaroLevelEvents::LevelWasReset().Publish();
    if (VaroBoard* board = VaroBoard::GetCurrent()) {
        board->ActivateBoard(true);
        return;
    }
    Log::Error("No Current Board for the reload !");
}

void VaroManageLevels::ReloadCurrentLevelBehind(ETransition transition, std::function<void()> beforeReset) {
    // A handle, not `this`: the callback may outlive a root scene that goes away meanwhile.
    Ref<VaroManageLevels> self(this);
    std::function<void()> reload = [self, before = std::move(beforeReset)] {
        // This step does not depend on the manager, so it runs even if the manager is gone; only
        // the reload needs it.
        if (before) {
            before();
        }
        if (VaroManageLevels* manager = self.Get()) {
            manager->ReloadCurrentLevel();
        }
    };
    // Past the covered moment of the running transition, a stored callback would wait for some
    // later transition and the dead hero would stay dead until then: this reset waits for the
    // running transition to end and then has its own.
    if (started && ended) {
        StartRoutine(ReloadAfterTheRunningTransition(std::move(reload), transition));
        return;
    }
    Transition_Callback(std::move(reload), transition);
}

Routine VaroManageLevels::ReloadAfterTheRunningTransition(std::function<void()> reload,
                                                          ETransition transition) {
    // Idle means the effect too: it gives its "out" triggers a step after the manager is done.
    auto idle = [this] {
        const TransitionCamera* effect = TransitionCamera::instance();
        return !started && (effect == nullptr || !effect->IsRunning());
    };
    co_await WaitUntil{idle};
    // One frame for the animator to take those triggers, or the new "in" part's would mix with them.
    co_await NextFrame{};
    Transition_Callback(std::move(reload), transition);
}

bool VaroManageLevels::SceneExists(const std::string& scene) const {
    if (scene.empty()) {
        return false;
    }
    std::error_code error;
    // The overload with an error code returns false for a path that cannot be examined instead of
    // throwing. A scene "MainMenu" is looked up as scenes/MainMenu.json in the data directory.
    return std::filesystem::is_regular_file(Engine::Current().DataDir() / "scenes" / (scene + ".json"),
                                            error);
}

void VaroManageLevels::SetCamera(int cn) {
    m_currentCameraEffect = cn;
    // Written directly rather than through SetState, which would stay silent if the kind already
    // was Level and leave the camera with the old number.
    m_CurrentState = VaroLevelState::Level;
    TellCameraLevels();
    if (VaroCameraLevels* cameraLevels = m_cameraLevelManager.Get()) {
        cameraLevels->InitiateCamera();
    }
}

// The first match wins, so two fields holding the same name give the kind tested first: a name
// shared by m_MainMenu and m_WorldMapName yields MainMenu.
VaroLevelState VaroManageLevels::GetState(const std::string& scene) const {
    if (scene == m_MainMenu) {
        return VaroLevelState::MainMenu;
    }
    if (scene == m_SplashScreen) {
        return VaroLevelState::SplashScreen;
    }
    if (scene == m_WorldMapName) {
        return VaroLevelState::WorldMap;
    }
    if (scene == m_Intro) {
        return VaroLevelState::Intro;
    }
    return VaroLevelState::None;
}

void VaroManageLevels::SetState(VaroLevelState newState) {
    if (m_CurrentState != newState) {
        m_CurrentState = newState;
        TellCameraLevels();
    }
}

void VaroManageLevels::TellCameraLevels() {
    if (VaroCameraLevels* cameraLevels = m_cameraLevelManager.Get()) {
        // Both kinds that are played count as a level. For the others the number is still passed,
        // with false beside it.
        const bool levelPlays =
            m_CurrentState == VaroLevelState::Level || m_CurrentState == VaroLevelState::AutoScroll;
        cameraLevels->SetLevelShown(levelPlays, m_currentCameraEffect);
    }
}

void VaroManageLevels::IntroEnded() {
    // Set before the callback runs: a ReloadCurrentLevelBehind made from inside it then sees both
    // flags and waits for a transition of its own, instead of storing a callback that the last
    // line here would drop.
    ended = true;
    if (callback) {
        // Run from a local: the callback may store a new one, which the clear below drops with it.
        std::function<void()> run = std::move(callback);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        callback = nullptr;
        run();
        callback = nullptr;
    }
}

void VaroManageLevels::StartTransition(std::string toLoad, VaroLevelState newState, ETransition inTransition,
                                       ETransition outTransition) {
    StartRoutine(AsyncTransition(std::move(toLoad), newState, inTransition, outTransition));
}

// The name is taken by value because the coroutine outlives its caller's statement: a reference
// could dangle after the first wait.
Routine VaroManageLevels::AsyncTransition(std::string toLoad, VaroLevelState newState,
                                          ETransition inTransition, ETransition outTransition) {
    if (started) {
        co_return;
    }
    started = true;
    SceneManager& scenes = Engine::Current().Scenes();
    // The name is kept now because the active scene changes before the unload below needs it.
    const std::string unload = scenes.ActiveScene() != nullptr ? scenes.ActiveScene()->Name() : std::string();
    ended = false;

    if (TransitionCamera::instance() != nullptr) {
        Ref<VaroManageLevels> self(this);
        TransitionCamera::Intro(inTransition, [self] {
            if (VaroManageLevels* manager = self.Get()) {
                manager->IntroEnded();
            }
        });
    } else {
        // Nothing would ever cover the screen and report it: go on at once.
        IntroEnded();
    }
    auto introOver = [this] { return ended; };
    // `ended` can already be true, as it is when there is no effect to wait for.
    if (!introOver()) {
        co_await WaitUntil{introOver};
    }

    // Taken before the load, since Camera::Main() may give another camera once the new scene is
    // in. The unload can destroy this one, hence the null checks below.
    Ref<Camera> main(Camera::Main());
    if (toLoad != unload) {
        std::shared_ptr<AsyncOperation> load = scenes.LoadSceneAsync(toLoad, LoadMode::Additive);
        auto loaded = [load] { return load->IsDone(); };
        co_await WaitUntil{loaded};
        // A scene that could not be loaded changes nothing: the current scene stays on.
        if (Scene* scene = load->Failed() ? nullptr : LastSceneNamed(scenes, toLoad)) {
            // The kind changes only here, after a successful load, so a failed one leaves the old
            // kind in place.
            SetState(newState);
            scenes.SetActiveScene(scene);
            // The old scene goes only after the new one is active. From "root" to "MainMenu"
            // nothing is unloaded; from "MainMenu" to "test_3Dmap", "MainMenu" is.
            if (!unload.empty() && unload != m_SceneRacine) {
                std::shared_ptr<AsyncOperation> unloading = scenes.UnloadSceneAsync(unload);
                auto unloaded = [unloading] { return unloading->IsDone(); };
                co_await WaitUntil{unloaded};
            }
        }
    }

    // With the previous camera off, Camera::Main() shows whether another one takes over. If none
    // does, as in a reset in place with a single camera, the previous one is switched on again and
    // InitiateCamera is not called.
    if (Camera* previous = main.Get()) {
        previous->Object().SetActive(false);
    }
    if (VaroCameraLevels* cameraLevels = m_cameraLevelManager.Get()) {
        if (Camera::Main() == nullptr) {
            if (Camera* previous = main.Get()) {
                previous->Object().SetActive(true);
            }
        } else {
            cameraLevels->InitiateCamera();
        }
    }
    if (TransitionCamera::instance() != nullptr) {
        TransitionCamera::Outro(outTransition);
    }
    // This is the active scene of whatever kind, menus included; after a failed load it is still
    // the old scene.
    m_currentLevel.Reset(scenes.ActiveScene());
    // Nothing waits for the outro above, so new requests are accepted from here on.
    started = false;
}

} // namespace varo
