#pragma once

#include "flow/TransitionCamera.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "progress/VaroSave.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varo {

class Button;
class UiText;

// One save-slot card of the slot page. A free slot shows its new-game face; a used one shows
// its progress, play time and cubes and offers to continue or delete. The slot number is the
// card's position among its siblings.
class SaveSlot_Data : public Component {
public:
    using ETransition = TransitionCamera::ETransition;
    enum class SaveSlotState : std::int32_t { NewGame = 0, LoadGame = 1, Error = 2 };

    static constexpr int maxMemoryCube = 105;
    static constexpr int numberLevels = 40;
    // Bonus levels do not count towards the progress figure.
    static constexpr std::array<std::string_view, 8> bonusLevels = {
        "W01_MEDIUM_2_LM_AB", "W01_EASY_2_AB_AE",   "W02_MEDIUM_3_AB_AC", "W02_MEDIUM_2_LM_AF",
        "W03_MEDIUM_3_MA_AB", "W03_MEDIUM_3_MA_AC", "W04_MEDIUM_3_MA_AG", "W04_MEDIUM_3_MA_AI"};

    ETransition transitionLoadIn = ETransition::None;
    ETransition transitionLoadOut = ETransition::None;
    Ref<SceneObject> GO_LoadGame;
    Ref<UiText> UI_Text_Progress;
    Ref<UiText> UI_Text_GameTime;
    Ref<UiText> UI_MemoryCubes;
    Ref<Button> BT_Load;
    Ref<Button> BT_Delete;
    ETransition transitionNewIn = ETransition::None;
    ETransition transitionNewOut = ETransition::None;
    Ref<SceneObject> GO_NewGame;
    Ref<UiText> UI_Text_NewGame;
    Ref<Button> BT_New;

    SaveSlotState State() const;
    int SlotID() const { return slotID; }

    void Init();
    void Setup_NewGame();
    void Setup_LoadSlot();
    void New();
    void Load();
    void Delete();
    // Bound to the delete button: asks the slot page to confirm deleting this card's slot.
    void AskDelete();

    // The card's three texts for a slot's data.
    static std::string ProgressText(const VaroSave::SlotData& data);
    static std::string PlayTimeText(float seconds);
    static std::string CubesText(const VaroSave::SlotData& data);

    void OnEnable() override;
    void OnDisable() override;

private:
    int slotID = 0;
    bool init = false;
};

} // namespace varo
