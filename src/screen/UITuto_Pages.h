#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <vector>

namespace varo {

class SceneObject;
class UIPlayer;
class UITuto;

// A multi-page tutorial inside a tutorial panel. While it shows, the hero is frozen, the game
// screen is hidden and the pause input is ignored; "ClicInput" turns to the next page, "Cancel"
// to the previous one. Passing the last page closes the panel at the end of that frame. Each
// showing starts again at the first page.
class UITuto_Pages : public Component {
public:
    std::vector<Ref<SceneObject>> pages;
    Ref<UIPlayer> player;
    Ref<UITuto> manager;
    int actual = 0;

    // Hides the page shown and shows the next one; false (nothing shown) past the last page,
    // where the counter stays.
    bool NextPage();
    void PreviousPage();
    void SetTarget(UITuto* man);
    bool Finished() const { return finished; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Begin();
    void ShowPage(int index, bool shown);
    Routine HideTuto();

    bool started = false;  // the first frame has run
    bool finished = false; // the last page was passed; waiting for the panel to close
};

} // namespace varo
