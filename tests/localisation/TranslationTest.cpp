/*
 * Tests how a language is picked and how texts and pictures follow it. SetLanguageOverride stands
 * in for the device's language and LanguageOption::Choose for the player's choice: a table keeps
 * the language it resolved first, which a later override alone does not change but Choose does.
 * Some tests use bare tables built in code, others put components in a scene and watch their text.
 * The rest cover the line dictionary, which has fallbacks of its own, the choice of a picture and
 * the stored preference.
 */
#include "localisation/Translation.h"

#include "localisation/DictionnaryBase.h"
#include "localisation/ImageSwap.h"
#include "localisation/LanguageOption.h"
#include "localisation/TranslationAsset.h"
#include "platform/files/Preferences.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UiGraphic.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

using L = Language;

TranslationAsset Table(std::vector<Language> langs) {
    TranslationAsset t;
    t.langs = std::move(langs);
    std::vector<std::string> texts;
    for (Language l : t.langs) {
        texts.emplace_back(NameOf(l));
    }
    t.categories.push_back(TranslationCategory("UI", {TranslationEntry("Play", texts)}));
    return t;
}

class TranslationTest : public EngineTest {};

TEST_F(TranslationTest, TheActiveLanguageFollowsTheDeviceWithItsFallbacks) {
    struct Case {
        Language device;
        std::vector<Language> langs;
        Language active;
        int index;
    };
    // An exact match wins, even with a related Chinese further on: ChineseTraditional takes index
    // 1, not the plain Chinese at 2. Without one, the Chinese variants stand in for each other as
    // listed here, and other languages fall back to English.
    const Case cases[] = {
        {L::French, {L::English, L::French}, L::French, 1},
        {L::German, {L::English, L::French}, L::English, 0},
        {L::German, {L::French}, L::English, -1}, // English even when the table lacks it
        {L::ChineseTraditional, {L::English, L::Chinese}, L::Chinese, 1},
        {L::ChineseSimplified, {L::English, L::Chinese}, L::Chinese, 1},
        {L::Chinese, {L::English, L::ChineseSimplified}, L::ChineseSimplified, 1},
        {L::ChineseTraditional, {L::English, L::ChineseTraditional, L::Chinese}, L::ChineseTraditional, 1},
        {L::Unknown, {L::English, L::French}, L::English, 0},
    };
    for (const Case& c : cases) {
        AppServices::SetLanguageOverride(c.device);
        // A fresh table for each case, since one that has already resolved its language would keep
        // the previous answer.
        TranslationAsset t = Table(c.langs);
        EXPECT_EQ(t.GetActiveLang(), c.active) << NameOf(c.device);
        EXPECT_EQ(t.GetActiveLangIndex(), c.index) << NameOf(c.device);
        // Index -1 means the active language has no column, so there is no text at all rather than
        // one from another language.
        EXPECT_EQ(t.GetText(0, 0).has_value(), c.index >= 0);
    }
}

TEST_F(TranslationTest, TheChoiceIsKeptUntilThePlayerChangesTheLanguage) {
    AppServices::SetLanguageOverride(L::French);
    TranslationAsset t = Table({L::English, L::French, L::German});
    EXPECT_EQ(t.GetText(0, 0), "French");
    AppServices::SetLanguageOverride(L::German); // the device alone changing is not read again
    EXPECT_EQ(t.GetText(0, 0), "French");
    LanguageOption::Choose(L::German, false);
    EXPECT_EQ(t.GetText(0, 0), "German");
    // A cached Unknown is never trusted.
    t.cachedLang = L::Unknown;
    LanguageOption::Choose(L::English, false);
    EXPECT_EQ(t.GetActiveLang(), L::English);
}

// The map's labels are drawn in the world, not on a canvas: they follow the language too.
TEST_F(TranslationTest, AWorldTextFollowsTheLanguage) {
    AppServices::SetLanguageOverride(L::English);
    SceneObject& pin = Make("Pin");
    WorldText& label = pin.AddComponent<WorldText>();
    Translation& translation = pin.AddComponent<Translation>();
    Step();
    // The table is set only after the first step, so the label's text has to come from the
    // language changes below. No step follows them: the text must be updated by the time Choose
    // returns.
    translation.translations = std::make_shared<TranslationAsset>(Table({L::English, L::French}));
    translation.category = 0;
    translation.entry = 0;
    LanguageOption::Choose(L::French, false);
    EXPECT_EQ(label.text, "French");
    LanguageOption::Choose(L::English, false);
    EXPECT_EQ(label.text, "English");
}

TEST(TranslationAssetTest, AnyIndexOutsideTheTableGivesNoText) {
    TranslationAsset t = Table({L::English, L::French});
    t.categories[0].entries.push_back(TranslationEntry("Ragged", {"only English"}));
    EXPECT_EQ(t.GetText(0, 0, 1), "French");
    // Each triple breaks one index. {0, 2, 0} is just past the two entries, and {0, 1, 1} names a
    // listed language for which Ragged, with its single text, has nothing.
    for (auto [c, e, l] : {std::tuple{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 2, 0}, {0, 1, 1}}) {
        EXPECT_FALSE(t.GetText(c, e, l)) << c << "," << e << "," << l;
    }
}

TEST(TranslationAssetTest, AuthoringKeepsOneTextPerLanguage) {
    TranslationAsset t = Table({L::English, L::French});
    EXPECT_FALSE(t.RenameCategory("UI", "UI"));
    EXPECT_FALSE(t.AddCategory("UI"));
    EXPECT_TRUE(t.AddCategory(""));
    EXPECT_EQ(t.categories.back().name, "Category");

    // One entry of the wrong length rejects the whole merge.
    const std::vector<TranslationEntry> bad{TranslationEntry("New", {"a", "b"}),
                                            TranslationEntry("Short", {"a"})};
    // "New" has the right two texts and comes first, yet the count stays at 1: the lengths must be
    // checked before anything is added.
    EXPECT_FALSE(t.MergeCategory("UI", bad, true));
    EXPECT_EQ(t.categories[0].NbEntries(), 1);

    const std::vector<TranslationEntry> merge{TranslationEntry("Play", {"Go", "Va"}),
                                              TranslationEntry("Quit", {"Q", "Q"})};
    // Counts the incoming names already present: Play is, Quit is not, hence 1. A category that
    // does not exist gives -1, which keeps it apart from a merge with no clash.
    EXPECT_EQ(t.CheckMerge("UI", merge), 1);
    EXPECT_EQ(t.CheckMerge("Missing", merge), -1);
    EXPECT_TRUE(t.MergeCategory("UI", merge, false)); // keeps the present Play
    EXPECT_EQ(t.GetText(0, 0, 0), "English");
    EXPECT_TRUE(t.MergeCategory("UI", merge, true)); // each replaced, and moved to the end
    // Both entries are replaced in merge order, so Play is at 0 again, now with the new texts, and
    // a count of 2 shows that no old copy stayed behind.
    ASSERT_EQ(t.categories[0].NbEntries(), 2);
    EXPECT_EQ(t.categories[0].entries[0].name, "Play");
    EXPECT_EQ(t.categories[0].entries[0].texts[0], "Go");

    t.AddLanguage(L::French); // already listed
    EXPECT_EQ(t.langs.size(), 2u);
    // A new language adds an empty text to each entry, here {"Go", "Va", ""}. Removing English
    // then drops column 0 from the texts as well as from langs, leaving {"Va", ""}, so the columns
    // still line up.
    t.AddLanguage(L::German);
    EXPECT_EQ(t.categories[0].entries[0].NbLang(), 3);
    t.RemoveLanguage(L::English);
    EXPECT_EQ(t.langs, (std::vector<Language>{L::French, L::German}));
    EXPECT_EQ(t.categories[0].entries[0].texts, (std::vector<std::string>{"Va", ""}));
}

// The number of pieces is the number of line feeds plus one, so a final line feed gives an empty
// last line and an empty text gives one empty line. A carriage return stays part of its line.
TEST(DictionnaryTest, LinesSplitAtLineFeedsOnly) {
    EXPECT_EQ(DictionnaryBase::SplitLines("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(DictionnaryBase::SplitLines("a\r\nb\r\n"), (std::vector<std::string>{"a\r", "b\r", ""}));
    EXPECT_EQ(DictionnaryBase::SplitLines(""), (std::vector<std::string>{""}));
}

// The fallbacks differ from the table's: ChineseTraditional gets English here, where a
// TranslationAsset would settle for Chinese.
TEST_F(TranslationTest, TheDictionaryPicksAmongItsNineLanguages) {
    const std::pair<Language, DictionnaryBase::Lang> cases[] = {
        {L::French, DictionnaryBase::Lang::French},
        {L::Russian, DictionnaryBase::Lang::Russian},
        {L::Chinese, DictionnaryBase::Lang::Chinese},
        {L::ChineseSimplified, DictionnaryBase::Lang::Chinese},
        {L::ChineseTraditional, DictionnaryBase::Lang::English},
        {L::Korean, DictionnaryBase::Lang::English},
        {L::Unknown, DictionnaryBase::Lang::English}};
    for (auto [device, lang] : cases) {
        AppServices::SetLanguageOverride(device);
        EXPECT_EQ(DictionnaryBase::FindLang(), lang) << NameOf(device);
    }
}

class DictionnaryFileTest : public TestDataEngineTest {};

TEST_F(DictionnaryFileTest, MissingKeysNameThemselvesInTheError) {
    AppServices::SetLanguageOverride(L::English);
    const DictionnaryBase& d = DictionnaryBase::instance();
    // Three texts and the empty last line. This must hold before the lookups, which go by line
    // position.
    ASSERT_EQ(d.datas.size(), 4u); // the trailing line feed gives an empty last line
    EXPECT_EQ(d.LabelToText(DictionnaryBase::Keys::SUBTITTLE), "first");
    // The carriage return comes from the file's line ending and is kept, as lines are split at
    // line feeds alone.
    EXPECT_EQ(d.LabelToText(DictionnaryBase::Keys::DESCRIPTION_1), "second\r");
    EXPECT_EQ(d.LabelToText("DESCRIPTION_2"), "third");
    EXPECT_EQ(d.LabelToText(DictionnaryBase::Keys::HARD), "Error Key HARD not Found !");
    EXPECT_EQ(d.LabelToText("NAME"), "Error Key NAME not Found !");
    // Count is the number just past the last key, so keys run from 0 to 30; a number beyond it
    // comes back as its digits.
    EXPECT_EQ(DictionnaryBase::NameOf(31), "Count");
    EXPECT_EQ(DictionnaryBase::NameOf(32), "32");
}

TEST(ImageSwapTest, ThePictureFallsBackToTheLastEnglishThenTheFirst) {
    using Img = ImageSwap::ImgLang;
    const auto img = [](const char* name, Language l) { return Img{SpriteHandle(std::string(name)), l}; };
    // Two English pictures, so that the German case can tell the last one from the first.
    const std::vector<Img> both{img("Fr", L::French), img("En1", L::English), img("En2", L::English)};
    EXPECT_EQ(ImageSwap::Choose(both, L::French)->sprite.Name(), "Fr");
    EXPECT_EQ(ImageSwap::Choose(both, L::German)->sprite.Name(), "En2");
    const std::vector<Img> frenchOnly{img("Fr", L::French)};
    EXPECT_EQ(ImageSwap::Choose(frenchOnly, L::German)->sprite.Name(), "Fr");
    // With no pictures there is nothing to fall back to, so a caller must check for null before
    // reading the sprite.
    EXPECT_EQ(ImageSwap::Choose({}, L::German), nullptr);
}

// The shipped table: a translated text shows the active language, and follows a change at once.
TEST_F(TranslationTest, ShownTextsFollowTheLanguageOption) {
    AppServices::SetLanguageOverride(L::English);
    LoadSceneJson(R"({"objects": [{"name": "Label", "components": [
        {"type": "UiText", "text": "?"},
        {"type": "Translation", "category": 0, "entry": 0}]}]})");
    Step();
    auto* text = GetEngine().Scenes().FindObject("Label")->GetComponent<UiText>();
    const std::string english = text->text;
    EXPECT_FALSE(english.empty());
    // The "?" from the scene must be gone, which shows that the translation wrote the text and not
    // the scene.
    EXPECT_NE(english, "?");
    for (Language l : LanguageOption::Supported()) {
        LanguageOption::Choose(l, false);
        if (l != L::English) {
            // No step is taken after Choose, so the text must change within the call. The entry
            // used here must therefore differ from English in each supported language.
            EXPECT_NE(text->text, english) << NameOf(l);
        }
    }
    LanguageOption::Choose(L::English, false);
    EXPECT_EQ(text->text, english);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

// The player's choice outlives the run; a stored value that names no language is ignored.
TEST_F(TranslationTest, TheChosenLanguageIsStoredForTheNextStart) {
    AppServices::SetLanguageOverride(Language::German);
    LanguageOption::Choose(Language::Japanese);
    // Dropping the override and reloading the preferences leaves the stored value as the only
    // source from which Japanese can come back.
    AppServices::SetLanguageOverride(std::nullopt);
    Preferences::Reload();
    LanguageOption::ApplyStored();
    EXPECT_EQ(AppServices::SystemLanguage(), Language::Japanese);
    EXPECT_EQ(LanguageOption::Next(), Language::Spanish);

    // A stored number that matches no language must leave the French override in place and log a
    // warning, not fail.
    Preferences::SetInt(LanguageOption::kPreferenceKey, 999);
    AppServices::SetLanguageOverride(Language::French);
    LanguageOption::ApplyStored();
    EXPECT_EQ(AppServices::SystemLanguage(), Language::French);
    EXPECT_TRUE(log.Contains("Language: the stored language 999 is unknown; following the device",
                             LogLevel::Warning));

    // Accepts English names, two-letter codes and locale strings with a region and encoding. Only
    // the success of parsing is checked here, not which language results.
    for (const char* text : {"French", "fr", "fr_FR.UTF-8", "ja", "Russian", "zh"}) {
        EXPECT_TRUE(LanguageOption::Parse(text)) << text;
    }
    EXPECT_FALSE(LanguageOption::Parse("Klingon"));
}

} // namespace
} // namespace varo::test
