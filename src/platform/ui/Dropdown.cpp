/*
 * Shows a chosen option in a caption and builds its pop-up list in code each time it opens. Open
 * puts a full-canvas cover and then the list under the root canvas, one entry per option, and
 * hands the selection to the current entry. A click or submit on an entry goes through Choose,
 * which sets the index on the owner and then closes; cancel or a click on the cover just closes.
 * Close tears down both objects, whose references are the only record that a list is open. Code
 * that edits the options or index fields directly has to call RefreshCaption itself.
 */
#include "platform/ui/Dropdown.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(Dropdown) {
    type.Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("selectedIndex", &Dropdown::selectedIndex)
        .Field("caption", &Dropdown::caption)
        .Field("captionPicture", &Dropdown::captionPicture)
        .Field("entryHeight", &Dropdown::entryHeight)
        .Field("entryFontSize", &Dropdown::entryFontSize)
        .Field("listColor", &Dropdown::listColor)
        .Field("entryColor", &Dropdown::entryColor)
        .Field("entrySelectedColor", &Dropdown::entrySelectedColor)
        .Field("entryTextColor", &Dropdown::entryTextColor)
        .Field("valueChanged", &Dropdown::valueChanged)
        .Operation("SetSelectedIndex", &Dropdown::SetSelectedIndex)
        .Operation("Open", &Dropdown::Open)
        .Operation("Close", &Dropdown::Close);
}

// The owner and index of an entry are not registered as fields, because Open sets them on every
// entry it builds.
VARO_REGISTER_COMPONENT(DropdownEntry) {
    type.Base<Selectable>();
}

VARO_REGISTER_COMPONENT(DropdownCover) {}

// A plain string replaces the whole option, so the picture ends up empty. An object overwrites
// just the keys it holds and leaves the other member of the option as it was.
bool FieldCodec<DropdownOption>::Read(const Json& j, DropdownOption& out, ReadContext& ctx) {
    if (j.is_string()) {
        out = {j.get<std::string>(), {}};
        return true;
    }
    if (!j.is_object()) {
        return ctx.Fail(std::string("expected an option text or {\"text\", \"picture\"}, got ") +
                        JsonTypeName(j));
    }
    // The field path is extended for each key, so a failure names the exact part, such as
    // options.picture, and is put back after the loop for the caller's next reads.
    const std::string field = ctx.field;
    bool ok = true;
    for (const auto& [key, v] : j.items()) {
        ctx.field = field + "." + key;
        if (key == "text") {
            // The read stands left of the && so it still runs after an earlier key has failed; one
            // pass then reports every bad key.
            ok = FieldCodec<std::string>::Read(v, out.text, ctx) && ok;
        } else if (key == "picture") {
            ok = FieldCodec<SpriteHandle>::Read(v, out.picture, ctx) && ok;
        } else {
            ok = ctx.Fail("unknown field") && ok;
        }
    }
    ctx.field = field;
    return ok;
}

// An option without a picture is written as bare text, the short form that Read takes back as the
// same option.
Json FieldCodec<DropdownOption>::Write(const DropdownOption& v) {
    if (v.picture.Empty()) {
        return v.text;
    }
    return Json{{"text", v.text}, {"picture", FieldCodec<SpriteHandle>::Write(v.picture)}};
}

// The comparison is made after clamping, so the event follows the real change: with three options
// and index 2 chosen, asking for 9 clamps to 2 and fires nothing.
void Dropdown::SetSelectedIndex(int index) {
    const int old = selectedIndex;
    SetSelectedIndexQuietly(index);
    if (selectedIndex != old) {
        valueChanged.Fire(selectedIndex);
    }
}

void Dropdown::SetSelectedIndexQuietly(int index) {
    // With no options the upper bound is held at 0 instead of -1, which keeps the clamp range
    // valid; the index is then 0 with nothing behind it.
    const int last = std::max(0, static_cast<int>(options.size()) - 1);
    selectedIndex = std::clamp(index, 0, last);
    RefreshCaption();
}

// The range is checked here too, since selectedIndex is a public field that scene data can set
// without any clamping.
std::string Dropdown::SelectedText() const {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(options.size())) {
        return {};
    }
    return options[static_cast<std::size_t>(selectedIndex)].text;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        options.push_back({t, {}});
    }
    RefreshCaption();
}

// Resets the index without firing valueChanged, even when another option was chosen before.
void Dropdown::ClearOptions() {
    options.clear();
    selectedIndex = 0;
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    if (UiText* text = caption.Get()) {
        text->SetText(SelectedText());
    }
    if (UiImage* image = captionPicture.Get()) {
        const bool has = selectedIndex >= 0 && selectedIndex < static_cast<int>(options.size());
        image->SetSprite(has ? options[static_cast<std::size_t>(selectedIndex)].picture : SpriteHandle{});
    }
}

void Dropdown::Open() {
    // An open list is left alone, so a second click neither rebuilds nor closes it.
    if (IsOpen() || !IsInteractable() || options.empty()) {
        return;
    }
    Canvas* canvas = Canvas::RootOf(Object());
    if (canvas == nullptr) {
        Log::Warning("Dropdown " + Object().Path() + ": not inside a canvas, the list cannot open");
        return;
    }
    SceneObject& top = canvas->Object();
    // ScreenRect is in screen pixels while the list is placed in canvas units, hence the divisions
    // by this scale below.
    const float scale = canvas->PixelsPerUnit();
    const ViewRect mine = RectTransform::FrameOf(Object()).ScreenRect();
    constexpr float kPadding = 4.0f;

    // Behind the list, over everything else of the canvas: a click outside closes the list.
    SceneObject& cover = SceneObject::Create("Cover", &top);
    cover.AddComponent<RectTransform>().Stretch();
    cover.AddComponent<UiImage>().shape = UiImageShape::None;
    cover.AddComponent<DropdownCover>().owner = this;
    m_cover = &cover;

    // Created after the cover under the same parent, so it draws over it and its entries are hit
    // before it.
    SceneObject& list = SceneObject::Create("Dropdown List", &top);
    m_list = &list;
    const float width = mine.width / scale;
    // Five options at the default entry height of 36 give 5 * 36 + 2 * 4 = 188 canvas units.
    const float height = entryHeight * static_cast<float>(options.size()) + 2.0f * kPadding;
    auto& listRect = list.AddComponent<RectTransform>();
    // Screen y grows upwards, so mine.y is the room under the drop-down. At scale 2 and mine.y 300
    // there are 150 units, too few for a list of 188, so the list takes its lower left corner as
    // pivot and stands on the drop-down's top edge.
    const bool below = mine.y / scale - height >= 0.0f;
    listRect.pivot = below ? Vec2{0.0f, 1.0f} : Vec2{0.0f, 0.0f};
    listRect.Place({0.0f, 0.0f}, {width, height},
                   {mine.x / scale, (below ? mine.y : mine.y + mine.height) / scale});
    list.AddComponent<UiImage>().color = listColor;

    StateColors entryColors;
    entryColors.normal = entryColor;
    entryColors.highlighted = Rgba::Lerp(entryColor, entrySelectedColor, 0.5f);
    entryColors.selected = entrySelectedColor;
    entryColors.pressed = Rgba::Lerp(entrySelectedColor, Rgba::Black(), 0.25f);
    std::vector<DropdownEntry*> entries;
    for (std::size_t i = 0; i < options.size(); ++i) {
        SceneObject& entry =
            SceneObject::Create("Entry " + std::to_string(i) + ": " + options[i].text, &list);
        auto& rect = entry.AddComponent<RectTransform>();
        // The anchors span the list's top edge, so the width offset of -8 leaves 4 units free on
        // each side. Entry 2 at height 36 starts at -4 - 72 = -76, measured down from that edge.
        rect.anchorLow = {0.0f, 1.0f};
        rect.anchorHigh = {1.0f, 1.0f};
        rect.pivot = {0.5f, 1.0f};
        rect.sizeOffset = {-2.0f * kPadding, entryHeight};
        rect.SetAnchoredPosition({0.0f, -kPadding - entryHeight * static_cast<float>(i)});
        entry.AddComponent<UiImage>(); // white, tinted by the entry's state
        auto& choice = entry.AddComponent<DropdownEntry>();
        choice.owner = this;
        choice.index = static_cast<int>(i);
        choice.stateColors = entryColors;
        entries.push_back(&choice);

        SceneObject& label = SceneObject::Create("Label", &entry);
        label.AddComponent<RectTransform>().Stretch(10.0f, 0.0f, 10.0f, 0.0f);
        auto& text = label.AddComponent<UiText>();
        text.text = options[i].text;
        text.fontSize = entryFontSize;
        text.alignment = UiAlignment::MiddleLeft;
        text.wrap = false;
        text.color = entryTextColor;
        // The label must not be a hit target, or it would cover the entry's own image under the
        // pointer.
        text.hitTarget = false;
    }
    // Links are made in a second pass because each entry needs the one after it to exist. Explicit
    // mode with null at both ends keeps up and down moves inside the list.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Navigation nav;
        nav.mode = NavigationMode::Explicit;
        nav.up = i > 0 ? entries[i - 1] : nullptr;
        nav.down = i + 1 < entries.size() ? entries[i + 1] : nullptr;
        entries[i]->SetNavigation(nav);
    }
    // Done last, when the entries have their colours and links. The index is clamped again because
    // the field may have been set out of range.
    if (EventSystem* events = EventSystem::Current()) {
        const auto current =
            static_cast<std::size_t>(std::clamp(selectedIndex, 0, static_cast<int>(entries.size()) - 1));
        events->SetSelectedObject(&entries[current]->Object());
    }
}

// May be called with no list open: both references are then empty and nothing is destroyed.
// Whether the selection sits in the list has to be worked out first, while the list can still be
// reached.
void Dropdown::Close() {
    SceneObject* list = m_list.Get();
    const bool selectionInList = [&] {
        EventSystem* events = EventSystem::Current();
        SceneObject* selected = events != nullptr ? events->SelectedObject() : nullptr;
        return list != nullptr && selected != nullptr && (selected == list || selected->IsChildOf(*list));
    }();
    for (Ref<SceneObject>* part : {&m_list, &m_cover}) {
        if (SceneObject* o = part->Get()) {
            // Deactivating first takes the part out of hit testing at once, whenever the
            // destruction itself takes place.
            o->SetActive(false);
            SceneObject::Destroy(o);
        }
        part->Reset();
    }
    // The selection comes back to the drop-down only if it was inside the list, so a selection
    // made elsewhere in the meantime is kept.
    if (selectionInList && IsActiveAndEnabled()) {
        Select();
    }
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshCaption();
}

void Dropdown::OnDisable() {
    // The list and cover hang under the canvas, not under this object, so they would stay on
    // screen if they were not closed here.
    Close();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEvent& event) {
    Open();
    event.Consume();
}

void Dropdown::OnSubmit(UiEvent& event) {
    Open();
    event.Consume();
}

void Dropdown::OnCancel(UiEvent& event) {
    Close();
    event.Consume();
}

// The index is set before closing, so valueChanged handlers run while the list is still open.
// Close destroys this entry's own object, so it has to stay the last step.
void DropdownEntry::Choose() {
    Dropdown* dropdown = owner.Get();
    if (dropdown == nullptr || !IsInteractable()) {
        return;
    }
    dropdown->SetSelectedIndex(index);
    dropdown->Close();
}

void DropdownEntry::OnPointerClick(PointerEvent& event) {
    Choose();
    event.Consume();
}

void DropdownEntry::OnSubmit(UiEvent& event) {
    Choose();
    event.Consume();
}

void DropdownEntry::OnCancel(UiEvent& event) {
    if (Dropdown* dropdown = owner.Get()) {
        dropdown->Close();
    }
    event.Consume();
}

void DropdownCover::OnPointerClick(PointerEvent& event) {
    if (Dropdown* dropdown = owner.Get()) {
        dropdown->Close();
    }
    event.Consume();
}

} // namespace varo
