/*
 * Holds the state of a small settings menu and mirrors it into the scene. Every operation but Quit
 * changes one value and then calls Show, which rebuilds the marker and the status text from the
 * whole state, so the operations can come in any order.
 */
#include "platform/ui/MenuDemo.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"

#include <cstdio>

namespace varo {

VARO_REGISTER_COMPONENT(MenuDemo) {
    type.Field("marker", &MenuDemo::marker)
        .Field("status", &MenuDemo::status)
        .Field("volume", &MenuDemo::volume)
        .Field("sound", &MenuDemo::sound)
        .Field("difficulty", &MenuDemo::difficulty)
        .Operation("Play", &MenuDemo::Play)
        .Operation("Reset", &MenuDemo::Reset)
        .Operation("Quit", &MenuDemo::Quit)
        .Operation("SetVolume", &MenuDemo::SetVolume)
        .Operation("SetSound", &MenuDemo::SetSound)
        .Operation("SetDifficulty", &MenuDemo::SetDifficulty);
}

namespace {
const char* const kDifficulties[] = {"Easy", "Normal", "Hard"};
}

void MenuDemo::Play() {
    ++plays;
    Log::Info("Menu demo: play " + std::to_string(plays));
    Show();
}

// Clears the play count only; volume, sound and difficulty stay.
void MenuDemo::Reset() {
    plays = 0;
    Show();
}

void MenuDemo::Quit() {
    Log::Info("Menu demo: quit");
    Engine::Current().RequestQuit();
}

void MenuDemo::SetVolume(float value) {
    volume = value;
    Show();
}

void MenuDemo::SetSound(bool on) {
    sound = on;
    Show();
}

void MenuDemo::SetDifficulty(int index) {
    difficulty = index;
    Show();
}

void MenuDemo::Show() {
    if (SceneObject* m = marker.Get()) {
        // Volume 0 to 1 maps to x 1 to 6, difficulty 0 to 2 to y -1 to 1. The marker moves even
        // while hidden, so it is in place when the sound returns.
        m->GetTransform().SetPosition({1.0f + 5.0f * volume, static_cast<float>(difficulty - 1), 0.0f});
        m->SetActive(sound);
    }
    if (UiText* text = status.Get()) {
        char line[160];
        // SetDifficulty stores any index, so the range is tested before the table is read.
        const char* level = difficulty >= 0 && difficulty < 3 ? kDifficulties[difficulty] : "?";
        std::snprintf(line, sizeof line, "Plays %d   Volume %.2f\nSound %s   Difficulty %s", plays,
                      static_cast<double>(volume), sound ? "on" : "off", level);
        text->SetText(line);
    }
}

} // namespace varo
