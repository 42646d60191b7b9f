/*
 * Switches music groups as the scene kind changes and spreads the two volumes to mixers, fade
 * players and effect groups. CheckStates polls the installed source; a new state goes through
 * CheckStateMusic to ChangeMusicGroup, which fades the current group out and starts WaitToPlay.
 * That routine holds the next group back until CheckEndPlay finds the faded groups silent. Players
 * are looked up through GetGroup, which caches them per group object.
 */
#include "audio/VaroManageMusic.h"

#include "audio/FadeSound.h"
#include "audio/SFXSound.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "progress/VaroSave.h"
#include "scripted/GameActions.h"

#include <algorithm>
#include <cmath>

namespace varo {

VaroManageMusic::Singleton VaroManageMusic::m_Single;

namespace {

// A function-local static is built on first use, so a source can be installed at any point of
// start-up, whatever the order in which other statics are built.
VaroManageMusic::SceneKindSource& SourceSlot() {
    static VaroManageMusic::SceneKindSource source;
    return source;
}

// An index outside the list, such as the default currentID of -1, gives null, which
// ChangeMusicGroup takes as a request to leave the music alone.
SceneObject* Pick(const std::vector<Ref<SceneObject>>& groups, int index) {
    if (index < 0 || index >= static_cast<int>(groups.size())) {
        return nullptr;
    }
    return groups[static_cast<std::size_t>(index)].Get();
}

} // namespace

VARO_REGISTER_COMPONENT(VaroManageMusic) {
    type.Field("m_MainMenuMusic", &VaroManageMusic::m_MainMenuMusic)
        .Field("m_WorldMapMusic", &VaroManageMusic::m_WorldMapMusic)
        .Field("m_Intro", &VaroManageMusic::m_Intro)
        .Field("m_WorldsMusic", &VaroManageMusic::m_WorldsMusic)
        .Field("m_Cinematics", &VaroManageMusic::m_Cinematics)
        .Field("m_AutoScrolls", &VaroManageMusic::m_AutoScrolls)
        .Field("m_musicMixer", &VaroManageMusic::m_musicMixer)
        .Field("m_sfxMixer", &VaroManageMusic::m_sfxMixer);
}

VaroManageMusic* VaroManageMusic::Single() {
    return m_Single.Get();
}

void VaroManageMusic::SetSceneKindSource(SceneKindSource source) {
    SourceSlot() = std::move(source);
}

const VaroManageMusic::SceneKindSource& VaroManageMusic::CurrentSceneKindSource() {
    return SourceSlot();
}

float VaroManageMusic::PercentToDecibel(float linear) {
    // Written as a negated comparison so that NaN also lands on -80. At 0.1 the formula gives
    // about -46.05, so the level jumps there instead of sliding down to -80; at 1 it gives 0.
    if (!(linear >= 0.1f)) {
        return -80.0f;
    }
    return 20.0f * std::log(linear);
}

void VaroManageMusic::SetMusicVolume(float linear) {
    m_MusicVolume = linear;
    if (MixerGroup* mixer = m_musicMixer.Get()) {
        mixer->SetParameter("Volume", PercentToDecibel(linear));
    }
}

void VaroManageMusic::SetSFXVolume(float linear) {
    m_SFXVolume = linear;
    if (MixerGroup* mixer = m_sfxMixer.Get()) {
        mixer->SetParameter("Volume", PercentToDecibel(linear));
    }
}

void VaroManageMusic::ChangeVolume(float musicVolume, float sfxVolume) {
    // Both values are stored before anything is pushed, because SetVolumeGroup and SetVolumeSFX
    // read the members and not the parameters.
    m_MusicVolume = musicVolume;
    m_SFXVolume = sfxVolume;
    if (MixerGroup* mixer = m_sfxMixer.Get()) {
        mixer->SetParameter("Volume", PercentToDecibel(sfxVolume));
    }
    if (MixerGroup* mixer = m_musicMixer.Get()) {
        mixer->SetParameter("Volume", PercentToDecibel(musicVolume));
    }
    SetVolumeGroup(GetGroup(m_MainMenuMusic.Get()));
    SetVolumeGroup(GetGroup(m_WorldMapMusic.Get()));
    for (const Ref<SceneObject>& group : m_WorldsMusic) {
        SetVolumeGroup(GetGroup(group.Get()));
    }
    SetVolumeSFX();
}

// A group that is already listed returns early, without a second volume push. A new one gets the
// current effects volume at once, so it need not wait for the next ChangeVolume.
void VaroManageMusic::RegisterSFX(SFXSound& sfx) {
    const bool known = std::any_of(m_audioSFX.begin(), m_audioSFX.end(),
                                   [&](const Ref<SFXSound>& r) { return r.Get() == &sfx; });
    if (known) {
        return;
    }
    sfx.ChangeVolume(m_SFXVolume);
    m_audioSFX.emplace_back(&sfx);
}

void VaroManageMusic::UnregisterSFX(SFXSound& sfx) {
    // Uses the occasion to drop references to groups that have died as well.
    std::erase_if(m_audioSFX, [&](const Ref<SFXSound>& r) { return r.Get() == &sfx || !r; });
}

// The first call for an object searches its hierarchy and stores the result; later calls return
// the stored players that are still alive. A player added to the hierarchy after that first call
// is therefore not found. Null gives an empty list.
std::vector<FadeSound*> VaroManageMusic::GetGroup(SceneObject* obj) {
    std::vector<FadeSound*> players;
    if (obj == nullptr) {
        return players;
    }
    for (CachedGroup& cached : m_audioFades) {
        if (cached.group.Get() == obj) {
            for (const Ref<FadeSound>& p : cached.players) {
                if (FadeSound* player = p.Get()) {
                    players.push_back(player);
                }
            }
            return players;
        }
    }
    CachedGroup cached;
    cached.group.Reset(obj);
    players = GameActions::GetComponentsHierarchy<FadeSound>(*obj);
    for (FadeSound* player : players) {
        cached.players.emplace_back(player);
    }
    m_audioFades.push_back(std::move(cached));
    // Needed because the group may be gathered for the first time long after the last
    // ChangeVolume.
    SetVolumeGroup(players);
    return players;
}

void VaroManageMusic::SetVolumeGroup(const std::vector<FadeSound*>& players) {
    for (FadeSound* player : players) {
        player->ChangeMaxVolume(m_MusicVolume);
    }
}

void VaroManageMusic::SetVolumeSFX() {
    std::erase_if(m_audioSFX, [](const Ref<SFXSound>& r) { return !r; });
    // Walks a copy, so that a group registering or unregistering during the pass cannot invalidate
    // the loop.
    const std::vector<Ref<SFXSound>> groups = m_audioSFX;
    for (const Ref<SFXSound>& r : groups) {
        if (SFXSound* sfx = r.Get()) {
            sfx->ChangeVolume(m_SFXVolume);
        }
    }
}

void VaroManageMusic::PlayMusicGroup(SceneObject* a_go) {
    for (FadeSound* player : GetGroup(a_go)) {
        player->FadeIn();
    }
}

void VaroManageMusic::StopMusicGroup(SceneObject* a_go) {
    const std::vector<FadeSound*> players = GetGroup(a_go);
    for (FadeSound* player : players) {
        player->FadeOut();
    }
    // Only a group with players has something to wait for. Null comes here too, when the first
    // music is chosen and no group is current.
    if (a_go != nullptr && !players.empty()) {
        m_fading.emplace_back(a_go);
    }
}

std::optional<MusicSceneKind> VaroManageMusic::ReadSceneKind() const {
    const SceneKindSource& source = SourceSlot();
    return source ? source() : std::nullopt;
}

void VaroManageMusic::CheckStateMusic() {
    const std::optional<MusicSceneKind> kind = ReadSceneKind();
    if (!kind) {
        return;
    }
    // Recorded even when no group is found below, otherwise CheckStates would see a difference
    // again and again for the same scene.
    m_CurrentState = kind->state;
    SceneObject* group = nullptr;
    switch (kind->state) {
    case VaroLevelState::MainMenu:
    case VaroLevelState::SplashScreen:
        group = m_MainMenuMusic.Get();
        break;
    case VaroLevelState::WorldMap:
        group = m_WorldMapMusic.Get();
        break;
    case VaroLevelState::Level:
        // A level with currentID 2 takes the third entry of m_WorldsMusic.
        group = Pick(m_WorldsMusic, kind->currentID);
        break;
    case VaroLevelState::Intro:
        group = m_Intro.Get();
        break;
    case VaroLevelState::Cinematics:
        group = Pick(m_Cinematics, kind->currentID);
        break;
    case VaroLevelState::AutoScroll:
        group = Pick(m_AutoScrolls, kind->currentID);
        break;
    default:
        break;
    }
    ChangeMusicGroup(group);
}

// Null and the group already current both change nothing, so music carries on across scenes that
// share a group or have none.
void VaroManageMusic::ChangeMusicGroup(SceneObject* a_new) {
    if (a_new == nullptr || a_new == m_CurrentGroup.Get()) {
        return;
    }
    StopMusicGroup(m_CurrentGroup.Get());
    oldGroup = m_CurrentGroup;
    // The new group is current from here on, although it is not heard until WaitToPlay gets past
    // the fade-out.
    m_CurrentGroup.Reset(a_new);
    StartRoutine(WaitToPlay());
}

bool VaroManageMusic::CheckEndPlay() {
    // A player that is not playing counts as silent: a group chosen and left again before it
    // started (two changes within one fade-out) must not hold the next music back for good.
    const auto silent = [this](const Ref<SceneObject>& group) {
        const std::vector<FadeSound*> players = GetGroup(group.Get());
        return std::all_of(players.begin(), players.end(), [](const FadeSound* p) { return p->IsSilent(); });
    };
    // Groups that died are dropped along with the silent ones. A group whose players are all gone
    // counts as silent, since all_of is true for an empty list, so neither case can block the
    // wait.
    std::erase_if(m_fading, [&](const Ref<SceneObject>& group) { return !group || silent(group); });
    return m_fading.empty() && (!oldGroup || silent(oldGroup));
}

Routine VaroManageMusic::WaitToPlay() {
    // One waiting routine is enough: a further change during the fade only replaces
    // m_CurrentGroup.
    if (started) {
        co_return;
    }
    started = true;
    co_await WaitUntil{[this] { return CheckEndPlay(); }};
    // The group is read after the wait, not before. If the music goes from menu to map to level
    // within one fade-out, only the level group is started.
    PlayMusicGroup(m_CurrentGroup.Get());
    started = false;
}

Routine VaroManageMusic::CheckStates() {
    while (true) {
        // While no source is installed or it reports nothing, the condition stays false and the
        // routine keeps waiting.
        co_await WaitUntil{[this] {
            const std::optional<MusicSceneKind> kind = ReadSceneKind();
            return kind && kind->state != m_CurrentState;
        }};
        CheckStateMusic();
    }
}

void VaroManageMusic::OnCreate() {
    // A manager that fails to claim the slot is a duplicate. m_removed keeps its OnFirstFrame from
    // pushing volumes or starting music of its own.
    if (!m_Single.Claim(*this)) {
        m_removed = true;
        return;
    }
    SoundVolumes::Register(this);
}

void VaroManageMusic::OnFirstFrame() {
    if (m_removed) {
        return;
    }
    // The volumes the save store read (it may have read them before this manager existed).
    if (VaroSave* save = VaroSave::Single()) {
        const VaroSave::SoundOptionData& sound = save->OptionsData().SoundData;
        ChangeVolume(sound.SoundVolume, sound.SFXVolume);
    }
    if (const std::optional<MusicSceneKind> kind = ReadSceneKind()) {
        m_CurrentState = kind->state;
    }
    // Comes after the stored volumes are applied, so the first group already fades in at the
    // player's setting.
    CheckStateMusic();
    StartRoutine(CheckStates());
}

void VaroManageMusic::OnDestroy() {
    SoundVolumes::Unregister(this);
    m_Single.Release(*this);
}

} // namespace varo
