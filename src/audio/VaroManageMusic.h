#pragma once

#include "framework/VaroLevelState.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneSingleton.h"
#include "platform/audio/Mixer.h"
#include "progress/SoundVolumes.h"

#include <functional>
#include <optional>
#include <vector>

namespace varo {

class FadeSound;
class SFXSound;

// The kind of scene shown and its number, as the level manager reports them.
struct MusicSceneKind {
    VaroLevelState state = VaroLevelState::None;
    int currentID = -1;
};

// Picks the music group of the scene kind, fades the old group out before the new one fades in,
// and owns the music and sound-effect volumes (linear 0..1, in decibels on the two mixers).
class VaroManageMusic : public Component, public SoundVolumes {
public:
    // Scene data.
    Ref<SceneObject> m_MainMenuMusic;
    Ref<SceneObject> m_WorldMapMusic;
    Ref<SceneObject> m_Intro;
    std::vector<Ref<SceneObject>> m_WorldsMusic;
    std::vector<Ref<SceneObject>> m_Cinematics;
    std::vector<Ref<SceneObject>> m_AutoScrolls;
    MixerGroupHandle m_musicMixer = "Music";
    MixerGroupHandle m_sfxMixer = "SFX";

    VaroLevelState m_CurrentState = VaroLevelState::None;
    Ref<SceneObject> m_CurrentGroup;
    Ref<SceneObject> oldGroup;
    float m_MusicVolume = 1.0f;
    float m_SFXVolume = 1.0f;
    bool started = false;

    static VaroManageMusic* Single();

    // Where the manager reads the scene kind (the level manager, which installs itself; tests
    // install their own). Without one the music never changes.
    using SceneKindSource = std::function<std::optional<MusicSceneKind>()>;
    static void SetSceneKindSource(SceneKindSource source);
    static const SceneKindSource& CurrentSceneKindSource();

    // -80 below 0.1, else 20 ln(linear): 0.5 is -13.86 dB.
    static float PercentToDecibel(float linear);

    float MusicVolume() const override { return m_MusicVolume; }
    float SFXVolume() const override { return m_SFXVolume; }
    // Stores the volume and sets its mixer, nothing else.
    void SetMusicVolume(float linear);
    void SetSFXVolume(float linear);
    // Both volumes: the mixers, the menu, map and level groups, every registered effect group.
    void ChangeVolume(float musicVolume, float sfxVolume) override;

    void RegisterSFX(SFXSound& sfx);
    void UnregisterSFX(SFXSound& sfx);
    std::size_t RegisteredSFXCount() const { return m_audioSFX.size(); }

    // The players of a group (gathered once, with the music volume pushed in).
    std::vector<FadeSound*> GetGroup(SceneObject* obj);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void CheckStateMusic();
    void ChangeMusicGroup(SceneObject* a_new);
    bool CheckEndPlay();
    void SetVolumeGroup(const std::vector<FadeSound*>& players);
    void SetVolumeSFX();
    void PlayMusicGroup(SceneObject* a_go);
    void StopMusicGroup(SceneObject* a_go);
    Routine CheckStates();
    Routine WaitToPlay();
    std::optional<MusicSceneKind> ReadSceneKind() const;

    struct CachedGroup {
        Ref<SceneObject> group;
        std::vector<Ref<FadeSound>> players;
    };
    std::vector<CachedGroup> m_audioFades;
    std::vector<Ref<SFXSound>> m_audioSFX;
    // Groups told to fade out and not yet silent: the next group waits for all of them.
    std::vector<Ref<SceneObject>> m_fading;
    bool m_removed = false;

    using Singleton = SceneSingleton<VaroManageMusic,
                                     SingletonRules{.scanScenes = true,
                                                    .duplicate = SingletonRules::Duplicate::RemoveComponent}>;
    static Singleton m_Single;
};

} // namespace varo
