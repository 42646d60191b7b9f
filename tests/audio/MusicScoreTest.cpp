/*
 * Checks the path from a JSON score to a playable clip. MusicGenerator turns pitch names into note
 * numbers, and SoundGenerator renders a whole score or returns no clip and fills a list of
 * problems. The tests cover the pitch arithmetic, the length and loop point of a good score, and
 * the message for each kind of bad one.
 */
#include "platform/audio/MusicGenerator.h"
#include "platform/audio/SoundGenerator.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The number is 12 * (octave + 1) plus the semitone above C, so F#3 is 48 + 6 = 54 and Bb5 is 72 +
// 10 = 82. An unknown letter or a missing octave gives -1.
TEST(MusicScoreTest, PitchNamesBecomeNoteNumbers) {
    const std::pair<const char*, int> cases[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb5", 82},
                                                 {"C0", 12}, {"H4", -1}, {"C", -1},   {"C#", -1}};
    for (auto [pitch, number] : cases) {
        EXPECT_EQ(MusicGenerator::NoteNumber(pitch), number) << pitch;
    }
}

// A score lasts whole bars; the notes' tails wrap around, so the loop point has sound on both
// sides instead of a click into silence.
TEST(MusicScoreTest, AScoreRendersWholeBarsThatLoop) {
    std::vector<std::string> problems;
    const Json score = Json::parse(R"({"music": {"tempo": 120, "tracks": [
        {"instrument": "pad", "envelope": {"attack": 0.01, "release": 0.5}, "notes": "C4+E4+G4/3"},
        {"instrument": "drums", "notes": "k/1 h/1"}]}})");
    const auto clip = SoundGenerator::Generate(score, "Loop", problems);
    // Stops here on a null clip, since the lines below dereference it, and prints the first
    // problem as the reason.
    ASSERT_TRUE(clip) << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_NEAR(clip->Length(), 2.0f, 1e-3f); // 3 beats round up to one 4-beat bar at 120 bpm
    float head = 0.0f;
    for (std::size_t f = 0; f < 200; ++f) {
        head = std::max(head, std::fabs(clip->Sample(f, 0)));
    }
    EXPECT_GT(head, 0.01f);
}

// The last tempo case asks for 128 beats at 30 bpm, 2 s each, so 256 s against the limit of 120 s.
TEST(MusicScoreTest, MistakesNameTheirField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"music": {"tracks": [{"instrument": "kazoo", "notes": "C4/1"}]}})",
         "music.tracks[0].instrument"},
        {R"({"music": {"tracks": [{"instrument": "sine", "notes": "Q9/1"}]}})", "not a pitch"},
        {R"({"music": {"tracks": [{"instrument": "sine", "notes": "C4/0"}]}})", "beats above 0"},
        {R"({"music": {"tracks": [{"instrument": "drums", "notes": "x/1"}]}})", "drums play k, s, h or r"},
        {R"({"music": {"tempo": 1000, "tracks": [{"instrument": "sine", "notes": "C4/1"}]}})", "music.tempo"},
        {R"({"music": {"tempo": 30, "tracks": [{"instrument": "sine", "notes": "C4/64 C4/64"}]}})",
         "more than 120 s"},
        {R"({"music": {"tracks": []}})", "a list of tracks"},
    };
    for (auto [text, expected] : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(SoundGenerator::Generate(Json::parse(text), "Bad", problems)) << text;
        ASSERT_FALSE(problems.empty()) << text;
        EXPECT_NE(problems.front().find(expected), std::string::npos) << problems.front();
        // The file named in the message is built from the name given to Generate, here "Bad".
        EXPECT_NE(problems.front().find("sounds/Bad.json"), std::string::npos);
    }
}

} // namespace
} // namespace varo::test
