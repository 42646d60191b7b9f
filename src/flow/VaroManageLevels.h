#pragma once

#include "flow/TransitionCamera.h"
#include "flow/VaroLevelState.h"
#include "framework/VaroLevelEvents.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SceneSingleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace varo {

class VaroCameraLevels;

// The level manager of the root scene. The game is the root scene plus one content scene; every
// change of content scene is a transition of this manager: the transition effect covers the
// screen, the new scene is loaded next to the root scene and made active, the old one is
// unloaded (never the root scene), and the effect uncovers the screen. A transition to the
// active scene loads nothing: with a callback (Transition_Callback) it is how a level is reset
// in place behind the effect.
//
// One transition at a time: a request made while one runs is dropped, but the numbers it sets
// (CurrentID, CurrentCameraID) and the callback Transition_Callback stores are written first.
class VaroManageLevels : public Component {
public:
    using ETransition = TransitionCamera::ETransition;

    VaroLevelState m_StateOnStart = VaroLevelState::None;
    std::string m_SceneRacine = "root";
    std::string m_WorldMapName = "test_3Dmap";
    std::string m_SplashScreen = "SplashScreen";
    std::string m_MainMenu = "MainMenu";
    std::string m_Intro = "Introduction";

    // The single instance; else the first one found in the loaded scenes (recorded then). A
    // second one removes its object.
    static VaroManageLevels* Single();

    VaroLevelState State() const { return m_CurrentState; }
    int CurrentID() const { return m_currentID; }
    int CurrentCameraID() const { return m_currentCameraEffect; }
    Scene* CurrentLevel() const { return m_currentLevel.Get(); }
    void SetCurrentLevel(Scene* scene) { m_currentLevel.Reset(scene); }
    bool TransitionRunning() const { return started; }
    VaroCameraLevels* CameraLevelManager() const { return m_cameraLevelManager.Get(); }

    // By kind: MainMenu, WorldMap, SplashScreen and Intro name a scene; any other kind is ignored.
    void LoadScene(VaroLevelState newScene, ETransition inTransition, ETransition outTransition);
    void LoadScene(VaroLevelState newScene, ETransition transition) {
        LoadScene(newScene, transition, transition);
    }
    // By name, with the kind the name gives (None for a scene that is none of the named ones).
    void LoadScene(const std::string& newScene, ETransition inTransition, ETransition outTransition);
    void LoadScene(const std::string& newScene, ETransition transition) {
        LoadScene(newScene, transition, transition);
    }
    void LoadLevel(const std::string& newLevel, int worldNumber, int cam, ETransition inTransition,
                   ETransition outTransition);
    void LoadLevel(const std::string& newLevel, int worldNumber, int cam, ETransition transition) {
        LoadLevel(newLevel, worldNumber, cam, transition, transition);
    }
    void LoadAutoScroll(const std::string& newLevel, int worldNumber, int cam, ETransition inTransition,
                        ETransition outTransition);
    void LoadAutoScroll(const std::string& newLevel, int worldNumber, int cam, ETransition transition) {
        LoadAutoScroll(newLevel, worldNumber, cam, transition, transition);
    }
    void LoadCinematic(const std::string& newCin, int cinNumber, ETransition inTransition,
                       ETransition outTransition);
    void LoadCinematic(const std::string& newCin, int cinNumber, ETransition transition) {
        LoadCinematic(newCin, cinNumber, transition, transition);
    }
    // Covers the screen, runs `cb`, uncovers it; the active scene stays.
    void Transition_Callback(std::function<void()> cb, ETransition inTransition, ETransition outTransition);
    void Transition_Callback(std::function<void()> cb, ETransition transition) {
        Transition_Callback(std::move(cb), transition, transition);
    }

    // Resets the level in place (every level component back to its set-up state), then plays the
    // current board again from its spawn point.
    void ReloadCurrentLevel();
    // ReloadCurrentLevel behind a transition of that kind, as a callback that runs while the
    // screen is covered; `beforeReset` runs first (a restart clears the painted zones there).
    // The death and every retry and restart of the painter go through here. Asked for while a
    // running transition uncovers the screen, it follows that one instead of being dropped.
    void ReloadCurrentLevelBehind(ETransition transition, std::function<void()> beforeReset = {});
    // Whether the data holds a scene of that name (a request for one that does not exist would
    // cover the screen for nothing).
    bool SceneExists(const std::string& scene) const;
    // The level's camera-effect number; the kind becomes Level.
    void SetCamera(int cn);

    void OnCreate() override;
    void OnDestroy() override;

private:
    VaroLevelState GetState(const std::string& scene) const;
    void SetState(VaroLevelState newState);
    // The level camera sits below the flow: it is told what plays whenever that changes.
    void TellCameraLevels();
    void IntroEnded();
    void StartTransition(std::string toLoad, VaroLevelState newState, ETransition inTransition,
                         ETransition outTransition);
    void SubscribeToLevelEvents();
    void OnHeroDied(const VaroLevelEvents::HeroDeath& death);
    Routine ReloadAfterDeath(float delay);
    void OnLevelFinished(const VaroLevelEvents::LevelFinish& finish);
    Routine ReloadAfterTheRunningTransition(std::function<void()> reload, ETransition transition);
    Routine AsyncTransition(std::string toLoad, VaroLevelState newState, ETransition inTransition,
                            ETransition outTransition);

    Ref<VaroCameraLevels> m_cameraLevelManager;
    VaroLevelState m_CurrentState = VaroLevelState::None;
    std::int32_t m_currentID = -1;
    std::int32_t m_currentCameraEffect = 0;
    Ref<Scene> m_currentLevel;
    bool started = false;
    std::function<void()> callback;
    bool ended = false;

    using Singleton = SceneSingleton<VaroManageLevels,
                                     SingletonRules{.scanScenes = true,
                                                    .duplicate = SingletonRules::Duplicate::RemoveObject}>;
    static Singleton m_Single;
};

} // namespace varo
