#pragma once

#include "platform/render/Sprite.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiAction.h"

#include <string>
#include <vector>

namespace varo {

class UiImage;
class UiText;

// One option of a drop-down list; scene data writes a plain text or {"text": ..., "picture": ...}.
struct DropdownOption {
    std::string text;
    SpriteHandle picture;
};

template <>
struct FieldCodec<DropdownOption> {
    static bool Read(const Json& j, DropdownOption& out, ReadContext& ctx);
    static Json Write(const DropdownOption& v);
};

// A choice among `options`: `selectedIndex` is the chosen one, shown by `caption` (and
// `captionPicture`). A click or a submit opens the list under it (above it when there is no room
// below), on top of its canvas, with the current entry selected; moves go up and down the list,
// a click or a submit on an entry chooses it, cancel or a click outside closes it. Choosing runs
// `valueChanged` with the new index when it changed. The entry sizes and colours are those of
// the list the drop-down builds (in canvas units; an entry under the pointer shows halfway
// between `entryColor` and `entrySelectedColor`).
class Dropdown : public Selectable, public PointerClickHandler, public SubmitHandler, public CancelHandler {
public:
    std::vector<DropdownOption> options;
    int selectedIndex = 0;
    Ref<UiText> caption;
    Ref<UiImage> captionPicture;
    float entryHeight = 36.0f;
    int entryFontSize = 20;
    Rgba listColor{0.12f, 0.13f, 0.17f, 1.0f};
    Rgba entryColor{0.22f, 0.24f, 0.3f, 1.0f};
    Rgba entrySelectedColor{0.24f, 0.42f, 0.75f, 1.0f}; // the entry selected in the list
    Rgba entryTextColor = Rgba::White();
    UiValueAction<int> valueChanged;

    int SelectedIndex() const { return selectedIndex; }
    // Clamped to the options; notifies when it changes.
    void SetSelectedIndex(int index);
    void SetSelectedIndexQuietly(int index);
    // The text of the selected option ("" without options).
    std::string SelectedText() const;
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the selected option in the caption.
    void RefreshCaption();

    void Open();
    void Close();
    bool IsOpen() const { return static_cast<bool>(m_list); }
    // The open list's object (null while closed).
    SceneObject* List() const { return m_list.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit(UiEvent& event) override;
    void OnCancel(UiEvent& event) override;

private:
    Ref<SceneObject> m_list;
    Ref<SceneObject> m_cover;
};

// An entry of an open drop-down list.
class DropdownEntry : public Selectable,
                      public PointerClickHandler,
                      public SubmitHandler,
                      public CancelHandler {
public:
    Ref<Dropdown> owner;
    int index = 0;

    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit(UiEvent& event) override;
    void OnCancel(UiEvent& event) override;

private:
    void Choose();
};

// The invisible cover behind an open list: a click on it closes the list.
class DropdownCover : public Component, public PointerClickHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEvent& event) override;
};

} // namespace varo
