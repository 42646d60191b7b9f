#include "localisation/TextPrint.h"

#include "localisation/TextPrintContinue.h"
#include "platform/ui/UiGraphic.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// Frames are 1/60 s: a letter every 0.06 s types one character every fourth frame, 0.025 s every
// second frame (the wait ends once more than the delay has passed, checked once a frame). The
// routine starts with the scene and types its first letter on the first frame.
class TextPrintTest : public TestDataEngineTest {
protected:
    TextPrint& Printer(int entry, bool usePassSpeed = true, const char* separator = "<|>") {
        AppServices::SetLanguageOverride(Language::English);
        const std::string name = "Dialogue" + std::to_string(++m_made);
        const std::string json = R"({"objects": [{"name": ")" + name + R"(", "components": [
            {"type": "UiText"},
            {"type": "TextPrint", "translations": "TestTexts", "category": 0, "entry": )" +
                                 std::to_string(entry) + R"(, "letterSpeed": 0.06, "passSpeed": 0.025,
             "usePassSpeed": )" + (usePassSpeed ? "true" : "false") +
                                 R"(, "separator": ")" + separator + R"("}]}]})";
        LoadSceneJson(json, name);
        SceneObject* o = GetEngine().Scenes().FindObject(name);
        m_text = o->GetComponent<UiText>();
        return *o->GetComponent<TextPrint>();
    }
    const std::string& Shown() const { return m_text->text; }
    // Steps until the shown text changes (at most `limit` frames); the frames it took.
    int UntilChange(int limit = 60) {
        const std::string before = Shown();
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (Shown() != before) {
                return i;
            }
        }
        return -1;
    }

private:
    UiText* m_text = nullptr;
    int m_made = 0;
};

TEST_F(TextPrintTest, PagesAreTypedLetterByLetterAndWaitForContinue) {
    TextPrint& p = Printer(0);
    EXPECT_EQ(Shown(), "");
    Step();
    EXPECT_EQ(Shown(), "H");
    EXPECT_EQ(UntilChange(), 4);
    EXPECT_EQ(Shown(), "He");
    Step(40);
    EXPECT_EQ(Shown(), "Hello");
    Step(30); // a complete page waits for the player
    EXPECT_EQ(Shown(), "Hello");
    EXPECT_FALSE(p.end);
    EXPECT_FALSE(p.ContinueText());
    Step();
    EXPECT_EQ(Shown(), "W");
    Step(40);
    EXPECT_EQ(Shown(), "World");
    EXPECT_TRUE(p.end); // the last page does not wait
    EXPECT_TRUE(p.ContinueText());
}

TEST_F(TextPrintTest, AContinueWhileTypingSpeedsUpOrCompletesThePage) {
    {
        TextPrint& p = Printer(0, /*usePassSpeed=*/true);
        Step(2);
        p.ContinueText();
        // The continue ends this letter's wait; the next letters come at the faster pace.
        EXPECT_EQ(UntilChange(), 1);
        EXPECT_EQ(Shown(), "He");
        EXPECT_EQ(UntilChange(), 2);
        EXPECT_EQ(UntilChange(), 2);
        EXPECT_EQ(Shown(), "Hell");
    }
    {
        TextPrint& p = Printer(0, /*usePassSpeed=*/false);
        Step(2);
        EXPECT_EQ(Shown(), "H");
        p.ContinueText();
        Step();
        EXPECT_EQ(Shown(), "Hello"); // the rest in the same frame
        Step(10);
        EXPECT_EQ(Shown(), "Hello"); // and the page still waits for a continue
        p.ContinueText();
        Step();
        EXPECT_EQ(Shown(), "W");
    }
}

TEST_F(TextPrintTest, PagesComeFromTheSeparatorOnly) {
    EXPECT_EQ(TextPrint::Split("Hello<|>World", "<|>"), (std::vector<std::string>{"Hello", "World"}));
    EXPECT_EQ(TextPrint::Split("A<|><|>B", "<|>"), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_EQ(TextPrint::Split("No marker", "<|>"), (std::vector<std::string>{"No marker"}));
    EXPECT_EQ(TextPrint::Split("a<|>b", ""), (std::vector<std::string>{"a<|>b"}));
    EXPECT_EQ(TextPrint::Split("a||b||", "||"), (std::vector<std::string>{"a", "b", ""}));
}

TEST_F(TextPrintTest, AnEmptyTextEndsAtOnceAndShowingAgainRestarts) {
    TextPrint& blank = Printer(3);
    Step(2);
    EXPECT_TRUE(blank.end);
    EXPECT_EQ(Shown(), "");

    TextPrint& p = Printer(1);
    Step(20);
    ASSERT_EQ(Shown(), "Hi th");
    p.Object().SetActive(false);
    const std::string stopped = Shown();
    Step(20);
    EXPECT_EQ(Shown(), stopped); // deactivated: typing stopped
    p.Object().SetActive(true);
    EXPECT_EQ(Shown(), "");
    Step();
    EXPECT_EQ(Shown(), "H");
}

TEST_F(TextPrintTest, CharactersAreWholeLettersInAnyScript) {
    TextPrint& p = Printer(0);
    p.sequences.clear();
    p.translations->categories[0].entries[1].texts[0] = "Привет你好";
    p.entry = 1;
    p.Object().SetActive(false);
    p.Object().SetActive(true);
    Step();
    EXPECT_EQ(Shown(), "П");
    Step(4 * 7);
    EXPECT_EQ(Shown(), "Привет你好");
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

class TextPrintContinueTest : public TestDataEngineTest {};

// The welcome's pager: a continue while typing speeds up, one after the end hides the panel; left
// alone, the finished text hides itself after `hideAfter`.
TEST_F(TextPrintContinueTest, TheFinishedTextHidesItsPanel) {
    AppServices::SetLanguageOverride(Language::English);
    LoadSceneJson(R"({"objects": [{"name": "Panel", "children": [{"name": "Text", "components": [
        {"type": "UiText"},
        {"type": "TextPrint", "translations": "TestTexts", "category": 0, "entry": 1, "letterSpeed": 0.01},
        {"type": "TextPrintContinue", "panel": "Panel", "hideAfter": 1.0}]}]}]})");
    SceneObject* panel = GetEngine().Scenes().FindObject("Panel");
    auto* pager = panel->FindChild("Text")->GetComponent<TextPrintContinue>();
    Step(20);
    ASSERT_TRUE(panel->FindChild("Text")->GetComponent<TextPrint>()->end);
    Step(20); // about half a second after the end
    EXPECT_TRUE(panel->ActiveSelf());
    Step(40);
    EXPECT_FALSE(panel->ActiveSelf());

    panel->SetActive(true);
    Step(20);
    pager->Continue();
    EXPECT_FALSE(panel->ActiveSelf());
}

} // namespace
} // namespace varo::test
