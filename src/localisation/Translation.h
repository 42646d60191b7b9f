#pragma once

#include "localisation/TranslationAsset.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

#include <memory>
#include <string>

namespace varo {

class UiText;
class WorldText;

// A UI text (or, without one, a text drawn in the world, as the map's labels are) that shows one
// entry of the translation table in the active language. The text is set each time the object is
// shown and again whenever the player changes the language.
class Translation : public Component {
public:
    // The shared table, read once from "TranslationsAsset" by the first Translation created.
    static std::shared_ptr<TranslationAsset>& tr();

    std::shared_ptr<TranslationAsset> translations; // scene data, else the shared table
    Ref<UiText> text;
    Ref<WorldText> worldText; // used when the object has no UiText
    int category = -1;
    std::string catName; // authoring labels only
    int entry = -1;
    std::string entName;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Switches to another entry of the same category and shows it now when active.
    void ShowEntry(int newEntry);

protected:
    // The step run when the object is shown (and when the language changes).
    virtual void OnBecameActive();
    // The entry's text in the active language; null when the table or an index is missing.
    std::optional<std::string> CurrentText();
};

// The waypoint-side half of a translated level name: a component on a waypoint object that takes
// the level's name in the active language.
class LevelNameHolder {
public:
    virtual ~LevelNameHolder() = default;
    virtual void SetLevelName(const std::string& name) = 0;
};

// Gives the level name of the waypoint on its own object in the active language.
class TranslationLevelName : public Translation {
protected:
    void OnBecameActive() override;
};

// The table fields every text of the family reads from scene data (each registers them itself,
// since registrations in other files run in no fixed order).
template <class T>
void DescribeTranslationFields(ComponentDescriber<T>& type) {
    type.Field("translations", &T::translations)
        .Field("category", &T::category)
        .Field("catName", &T::catName)
        .Field("entry", &T::entry)
        .Field("entName", &T::entName);
}

} // namespace varo
