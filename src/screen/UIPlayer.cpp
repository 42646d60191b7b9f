/*
 * Drives the pages of a running level and ties them to the level's pause state. `activePlayer`
 * names the current page, `paused` says whether the level is stopped, and `defaultPuzzle` copies
 * the painter's mode; Back and OnFrame decide by these fields and not by the stack, so code that
 * opens or closes a page must update them too. The pause page stops the level and locks the
 * painter, and Resume undoes both. Tutorial pages set `tuto`, which hides the game screen and
 * suspends the frame step.
 */
#include "screen/UIPlayer.h"

#include "boards/VaroPainter2.h"
#include "framework/VaroMono.h"
#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/Advertisements.h"
#include "platform/app/AppServices.h"
#include "platform/input/Input.h"
#include "screen/InputManager.h"
#include "screen/UILayer_Game.h"

namespace varo {

VARO_REGISTER_COMPONENT(UIPlayer) {
    type.Base<UIManager>()
        .Operation("ShowGame", &UIPlayer::ShowGame)
        .Operation("ShowPauseMenu", &UIPlayer::ShowPauseMenu)
        .Operation("ShowExit", &UIPlayer::ShowExit)
        .Operation("ShowOptions", &UIPlayer::ShowOptions)
        .Operation("Back", &UIPlayer::Back)
        .Operation("RestartGame", &UIPlayer::RestartGame)
        .Operation("ExitGame", &UIPlayer::ExitGame)
        .Operation("UITuto_Active", &UIPlayer::UITuto_Active)
        .Operation("UITuto_Deactive", &UIPlayer::UITuto_Deactive)
        .ExecutionOrder(UIPlayer::kExecutionOrder);
}

std::string_view UIPlayer::NameOf(TypeLayer type) {
    for (const EnumEntry& entry : DescribeEnum(type)) {
        if (entry.value == static_cast<int>(type)) {
            return entry.name;
        }
    }
    return {};
}

void UIPlayer::Open(TypeLayer type, bool additional, bool hidePrevious) {
    // The page is recorded only when a layer matches the name, so a missing entry leaves
    // `activePlayer` as it was.
    OpenType(NameOf(type), additional, hidePrevious, [&] { activePlayer = type; });
}

void UIPlayer::FirstFrame() {
    UIManager::FirstFrame();
    // Read before ShowGame, which passes this mode on to the game screen.
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        defaultPuzzle = painter->IsPaintActive();
    }
    ShowGame();
}

void UIPlayer::ShowGame() {
    for (const DataUIManager& entry : layers) {
        UILayer* layer = entry.item.Get();
        if (layer == nullptr || entry.trigger != NameOf(TypeLayer::Game)) {
            continue;
        }
        // With the game page already active the stack is left alone and only the mode below is
        // refreshed, as when painting starts or stops during play. From a page above, AddLayer
        // closes the whole stack and reopens the game screen.
        if (activePlayer != TypeLayer::Game) {
            AddLayer(layer, false, true);
            if (tuto) {
                layer->Object().SetActive(false); // tutorial pages opened first keep it hidden
            }
        }
        activePlayer = TypeLayer::Game;
        if (auto* game = dynamic_cast<UILayer_Game*>(layer)) {
            game->SetGameMode(defaultPuzzle);
        }
    }
}

void UIPlayer::ShowPauseMenu() {
    paused = true;
    VaroMono::LevelPause(true);
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->LockInputs = true;
    }
    Open(TypeLayer::Pause, true, false);
    Advertisements::ShowVideo("LevelPause");
}

void UIPlayer::ShowExit() {
    Open(TypeLayer::Exit, true, false);
}

void UIPlayer::ShowOptions() {
    Open(TypeLayer::Options, true, false);
}

void UIPlayer::Resume() {
    paused = false;
    VaroMono::LevelPause(false);
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->LockInputs = false;
    }
}

void UIPlayer::Back() {
    const VaroHero* hero = VaroHero::Single();
    if (!paused && ((hero != nullptr && hero->InputsActive()) || defaultPuzzle)) {
        ShowPauseMenu();
        return;
    }
    if (activePlayer == TypeLayer::Game) {
        return;
    }
    RemoveLayer();
    // `activePlayer` still names the page just removed. From options over pause, the first call
    // sets it to Pause with the level still stopped; the second removes the pause page, resumes
    // and sets Game.
    if (activePlayer == TypeLayer::Pause) {
        Resume();
        activePlayer = TypeLayer::Game;
    } else {
        activePlayer = TypeLayer::Pause;
    }
}

void UIPlayer::RestartGame() {
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->OnRetryQuick();
    }
    defaultPuzzle = true;
    Resume();
    // Cleared before ShowGame, which would otherwise open the game screen and hide it again at
    // once.
    tuto = false;
    ShowGame();
}

void UIPlayer::ExitGame() {
    AppServices::Quit();
}

void UIPlayer::UITuto_Active() {
    tuto = true;
    if (UILayer* game = LayerOfType(NameOf(TypeLayer::Game))) {
        game->Object().SetActive(false);
    }
}

void UIPlayer::UITuto_Deactive() {
    tuto = false;
    if (UILayer* game = LayerOfType(NameOf(TypeLayer::Game))) {
        game->Object().SetActive(true);
    }
}

void UIPlayer::OnFrame() {
    if (tuto) {
        return;
    }
    const VaroHero* hero = VaroHero::Single();
    if (hero != nullptr && hero->Dying()) {
        return;
    }
    const bool heroActive = hero != nullptr && hero->InputsActive();
    // Resolved once: asked every frame.
    static const InputName pauseName = Input::Resolve("Pause");
    static const InputName cancelName = Input::Resolve("Cancel");
    const bool pause = Input::GetButtonDown(pauseName);
    const bool cancel = Input::GetButtonDown(cancelName);
    // The pause button toggles between the game and pause pages and does nothing on exit or
    // options. Cancel steps back from those pages too, but on the game page it is ignored when
    // CheckJoystickInput returns true.
    if (pause && activePlayer == TypeLayer::Game && !paused && (heroActive || defaultPuzzle)) {
        ShowPauseMenu();
    } else if ((pause && activePlayer == TypeLayer::Pause) ||
               (cancel && (!InputManager::CheckJoystickInput() || activePlayer != TypeLayer::Game))) {
        Back();
    }
    if (const VaroPainter2* painter = VaroPainter2::Single()) {
        if (painter->IsPaintActive() != defaultPuzzle) {
            defaultPuzzle = painter->IsPaintActive();
            ShowGame();
        }
    }
}

} // namespace varo
