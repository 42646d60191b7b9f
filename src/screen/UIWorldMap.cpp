/*
 * Manages the pages over the world map and the lock on the map character. Opening the pause page
 * or the rating prompt locks the character and sets `pause`; the exit and options pages leave that
 * state alone. Back undoes the lock only when it returns to the map, judging by `activeLayer`,
 * which Open records when a layer matches. OnFrame turns the pause and cancel buttons into these
 * calls.
 */
#include "screen/UIWorldMap.h"

#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "worldmap/VaroWorldMapCharacter.h"

namespace varo {

VARO_REGISTER_COMPONENT(UIWorldMap) {
    type.Base<UIManager>()
        .Operation("ShowMap", &UIWorldMap::ShowMap)
        .Operation("ShowPauseMenu", &UIWorldMap::ShowPauseMenu)
        .Operation("ShowRateMe", &UIWorldMap::ShowRateMe)
        .Operation("ShowOptions", &UIWorldMap::ShowOptions)
        .Operation("ShowExit", &UIWorldMap::ShowExit)
        .Operation("Back", &UIWorldMap::Back);
}

std::string_view UIWorldMap::NameOf(TypeLayer type) {
    for (const EnumEntry& entry : DescribeEnum(type)) {
        if (entry.value == static_cast<int>(type)) {
            return entry.name;
        }
    }
    return {};
}

void UIWorldMap::Open(TypeLayer type, bool additional, bool hidePrevious) {
    OpenType(NameOf(type), additional, hidePrevious, [&] { activeLayer = type; });
}

void UIWorldMap::LockCharacter(bool locked) {
    if (VaroWorldMapCharacter* character = VaroWorldMapCharacter::single()) {
        character->SetInputLocked(locked);
        character->m_paused = locked;
    }
}

void UIWorldMap::FirstFrame() {
    UIManager::FirstFrame();
    ShowMap();
}

void UIWorldMap::ShowMap() {
    Open(TypeLayer::Map, false, true);
}

void UIWorldMap::ShowPauseMenu() {
    LockCharacter(true);
    pause = true;
    Open(TypeLayer::Pause, true, false);
}

void UIWorldMap::ShowRateMe() {
    LockCharacter(true);
    pause = true;
    Open(TypeLayer::RateMe, true, false);
}

void UIWorldMap::ShowOptions() {
    Open(TypeLayer::Options, true, false);
}

void UIWorldMap::ShowExit() {
    Open(TypeLayer::Exit, true, false);
}

void UIWorldMap::Back() {
    if (!pause) {
        ShowPauseMenu();
        return;
    }
    if (activeLayer == TypeLayer::Map) {
        return;
    }
    RemoveLayer();
    // Decided by the page just removed: from options the record goes to Pause and the character
    // stays locked, while the pause page and the rating prompt lie directly on the map and free
    // it.
    if (activeLayer == TypeLayer::Pause || activeLayer == TypeLayer::RateMe) {
        LockCharacter(false);
        pause = false;
        activeLayer = TypeLayer::Map;
    } else {
        activeLayer = TypeLayer::Pause;
    }
}

void UIWorldMap::OnFrame() {
    const bool pauseDown = Input::GetButtonDown("Pause");
    const bool cancelDown = Input::GetButtonDown("Cancel");
    // On the map page only the pause button acts; on the pages above it either button steps back.
    if (pauseDown && activeLayer == TypeLayer::Map && !pause) {
        ShowPauseMenu();
    } else if ((cancelDown || pauseDown) && activeLayer != TypeLayer::Map) {
        Back();
    }
}

} // namespace varo
