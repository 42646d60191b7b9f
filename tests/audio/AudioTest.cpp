/*
 * Follows sound from a source, through its mixer group, to rendered samples, and checks the ways a
 * clip is made: generated from a descriptor, loaded by name or read from a WAV file. Time moves
 * only when a test steps frames of 1/60 s, so positions can be worked out by counting. For
 * rendering, the mixer's snapshot is handed to a renderer with Sync, and Render then fills a
 * stereo buffer. Most clips hold one constant value, which makes the expected output a plain
 * product of volumes.
 */
#include "platform/Random.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundGenerator.h"
#include "platform/audio/VoiceRenderer.h"
#include "scripted/GameActions.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// A clip of `seconds` of constant value, mono.
std::shared_ptr<const AudioClip> Flat(const std::string& name, float seconds, float value = 0.5f) {
    // Mono means one sample per frame, so the rounded product of seconds and mix rate is both the
    // sample count and the clip's length.
    return std::make_shared<const AudioClip>(
        name, 1, std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kMixRate)), value));
}

// The gain is 10 to the power dB/20, so -20 dB gives 0.1. It is cut to exactly 0 at -80 dB and
// below, while -79.9 dB still gives a tiny gain, and it stays at 10 above +20 dB.
TEST(AudioMixerTest, DecibelsConvertToGain) {
    struct Case {
        float db;
        float gain;
    };
    const Case cases[] = {{0.0f, 1.0f},    {-6.0206f, 0.5f},     {-20.0f, 0.1f},
                          {-40.0f, 0.01f}, {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},
                          {-200.0f, 0.0f}, {20.0f, 10.0f},       {60.0f, 10.0f}};
    for (const Case& c : cases) {
        // The tolerance scales with the expected gain; the small constant keeps it above zero when
        // that gain is 0.
        EXPECT_NEAR(Mixer::DecibelsToGain(c.db), c.gain, c.gain * 1e-3f + 1e-9f) << c.db << " dB";
    }
    EXPECT_NEAR(Mixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
    // The logarithm of 0 has no finite value, so silence maps to the bottom of the range. A gain
    // that is not a number is treated as silence as well.
    EXPECT_EQ(Mixer::GainToDecibels(0.0f), -80.0f);
    EXPECT_EQ(Mixer::DecibelsToGain(std::nanf("")), 0.0f);
}

class AudioTest : public EngineTest {
protected:
    // The clip may be null, which gives a source with nothing to play until a clip is assigned.
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, const char* name = "Speaker") {
        AudioSource& s = Make(name).AddComponent<AudioSource>();
        s.clip = ClipHandle(std::move(clip));
        return s;
    }
};

TEST_F(AudioTest, TheMixerGroupsExposeVolumeInDecibels) {
    MixerGroup* music = Mixer::Group("Music");
    MixerGroup* sfx = Mixer::Group("SFX");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(Mixer::Group("Voices"), nullptr);
    EXPECT_TRUE(music->SetParameter("Volume", -13.86f));
    EXPECT_EQ(music->GetParameter("Volume"), -13.86f);
    // 10 to the power -13.86/20 is about 0.203, within the tolerance.
    EXPECT_NEAR(music->Gain(), 0.2023f, 1e-3f);
    // A group knows "Volume" but not "Pitch": setting an unknown parameter reports failure and
    // reading it gives no value.
    EXPECT_FALSE(music->SetParameter("Pitch", 1.0f));
    EXPECT_FALSE(music->GetParameter("Pitch"));
    sfx->SetVolumeDb(-500.0f);
    EXPECT_EQ(sfx->VolumeDb(), -80.0f) << "kept within -80..+20 dB";
    EXPECT_EQ(sfx->Gain(), 0.0f);
}

TEST_F(AudioTest, SourcesPlayPauseResumeAndStopByFrameTime) {
    AudioSource& s = MakeSource(Flat("Tone", 0.5f)); // 30 frames of 1/60 s
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Step(12);
    EXPECT_NEAR(s.GetTime(), 0.2f, 1e-5f);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    // These 30 frames are as long as the whole clip, so a pause that let time run on would end the
    // sound here.
    Step(30);
    EXPECT_NEAR(s.GetTime(), 0.2f, 1e-5f) << "a paused source keeps its place";
    s.Resume();
    EXPECT_TRUE(s.IsPlaying());
    // 12 + 17 = 29 frames leaves the source one frame short of its end, which pins the finish to
    // the next step.
    Step(17);
    EXPECT_TRUE(s.IsPlaying());
    Step(1); // 12 + 18 frames = the clip's length
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(s.IsPaused());
    EXPECT_EQ(s.GetTime(), 0.0f);

    s.Play();
    Step(5);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.GetTime(), 0.0f);
    s.Resume();
    EXPECT_FALSE(s.IsPlaying()) << "a stopped source does not resume";
}

// 36 frames are 0.6 s; taking off one clip length of 0.5 s leaves the position at 0.1 s.
TEST_F(AudioTest, LoopingSourcesWrapAndPitchSetsTheSpeed) {
    AudioSource& s = MakeSource(Flat("Loop", 0.5f));
    s.loop = true;
    s.Play();
    Step(36);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.GetTime(), 0.1f, 1e-4f);
    // Loop and pitch are changed on a playing source and apply from the next step, without calling
    // Play again.
    s.loop = false;
    s.pitch = 2.0f;
    Step(12); // 0.1 + 2 x 0.2 = 0.5: the end
    EXPECT_FALSE(s.IsPlaying());
    // At pitch 0 the position never advances, so the clip cannot reach its end however many frames
    // pass.
    s.pitch = 0.0f;
    s.Play();
    Step(100);
    EXPECT_TRUE(s.IsPlaying()) << "pitch 0 holds the sound";
    EXPECT_EQ(s.GetTime(), 0.0f);
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndStopWithIt) {
    AudioSource& s = MakeSource(Flat("Bed", 2.0f));
    s.Play();
    s.PlayOneShot(ClipHandle(Flat("Ping", 0.1f)), 0.5f);
    s.PlayOneShot(ClipHandle(Flat("Ping2", 0.2f)));
    EXPECT_EQ(s.OneShotCount(), 2);
    // Six frames are 0.1 s: the first one-shot is over and the 0.2 s one is half done. The voices
    // collected below are therefore the source's own clip and that one-shot.
    Step(6);
    EXPECT_EQ(s.OneShotCount(), 1);
    std::vector<VoiceSnapshot> voices;
    s.CollectVoices(voices);
    ASSERT_EQ(voices.size(), 2u);
    s.Stop();
    EXPECT_EQ(s.OneShotCount(), 0);
    // A one-shot also starts on a stopped source, but it counts separately and leaves IsPlaying
    // false.
    s.PlayOneShot(ClipHandle(Flat("Ping3", 0.1f)));
    EXPECT_FALSE(s.IsPlaying()) << "a one-shot is not the source's clip";
    EXPECT_EQ(s.OneShotCount(), 1);
}

TEST_F(AudioTest, ChangingTheClipOfAPlayingSourceStopsTheOldOne) {
    AudioSource& s = MakeSource(Flat("First", 1.0f));
    s.Play();
    Step(3);
    s.clip = ClipHandle(Flat("Second", 1.0f));
    // No frame is stepped after the assignment, so the change has to show at once. The new clip
    // waits for its own Play and starts from 0.
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.GetTime(), 0.0f);
}

TEST_F(AudioTest, PlayOnCreationWaitsForTheFirstFrameAndStopsWhenDisabled) {
    // The scene refers to the clip by name, so it has to be in the library before the scene loads.
    // At 5 s it cannot run out during the test.
    AudioClipLibrary::Add(Flat("Hum", 5.0f));
    Scene& scene = LoadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": "Hum", "playOnCreation": true}]},
        {"name": "B", "components": [{"type": "AudioSource", "clip": "Hum", "playOnCreation": true}]}]})");
    ASSERT_TRUE(problems.empty());
    AudioSource* first = scene.FindPath("A")->GetComponent<AudioSource>();
    AudioSource* second = scene.FindPath("B")->GetComponent<AudioSource>();
    EXPECT_FALSE(first->IsPlaying()) << "not before the first frame";
    // The flag is cleared after creation and before the first frame, and the source then stays
    // silent, so the flag must be read on that frame and not during creation.
    second->playOnCreation = false; // what a sound-effect group does while it is created
    Step();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    // Disabling the object silences the source and enabling it starts the sound again, both
    // without a frame in between.
    first->Object().SetActive(false);
    EXPECT_FALSE(first->IsPlaying());
    first->Object().SetActive(true);
    EXPECT_TRUE(first->IsPlaying()) << "re-enabled, it plays again";
}

TEST_F(AudioTest, TheDeviceHearsEachSourceThroughItsGroup) {
    AudioSource& music = MakeSource(Flat("M", 1.0f, 0.5f), "Music");
    music.output = "Music";
    music.volume = 0.5f;
    AudioSource& sfx = MakeSource(Flat("S", 1.0f, 0.5f), "Sfx");
    sfx.output = "SFX";
    music.Play();
    sfx.Play();
    // -6.0206 dB is a gain of 0.5, so the music comes out at 0.5 x 0.5 x 0.5 = 0.125. The other
    // group sits at the bottom of the range and adds nothing.
    Mixer::Group("Music")->SetVolumeDb(-6.0206f);
    Mixer::Group("SFX")->SetVolumeDb(-80.0f);

    VoiceRenderer renderer;
    renderer.Sync(Mixer::Snapshot());
    // Left and right samples alternate, so 256 frames need 512 values and index 511 is the right
    // sample of the last frame.
    std::vector<float> out(2 * 256);
    renderer.Render(out.data(), 256);
    EXPECT_NEAR(out[0], 0.5f * 0.5f * 0.5f, 1e-4f) << "sample x volume x group gain; SFX is silent";
    EXPECT_NEAR(out[511], 0.125f, 1e-4f);

    // a volume change ramps over the next buffer instead of jumping
    music.volume = 1.0f;
    renderer.Sync(Mixer::Snapshot());
    renderer.Render(out.data(), 256);
    // Going from 0.125 to 0.25 over 256 frames is a step of about 0.0005, so the first sample lies
    // just above the old level and the last one reaches the new level.
    EXPECT_GT(out[0], 0.125f);
    EXPECT_LT(out[0], 0.13f);
    EXPECT_NEAR(out[511], 0.25f, 1e-4f);

    // A stopped source drops out of the next snapshot, while a voice in a muted group is still
    // counted: silence alone does not end it.
    music.Stop();
    renderer.Sync(Mixer::Snapshot());
    EXPECT_EQ(renderer.VoiceCount(), 1u) << "the silent SFX voice still runs";
    sfx.Stop();
    renderer.Sync(Mixer::Snapshot());
    renderer.Render(out.data(), 256);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AudioTest, TheSdlDeviceOpensOnTheDummyDriver) {
    // A driver already chosen in the environment is respected. Otherwise SDL's dummy driver is
    // used, which needs no sound hardware.
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string error;
    auto device = SdlAudioDevice::Open(&error);
    ASSERT_TRUE(device) << error;
    // The module takes ownership of the device, so from here on it is reached through the module.
    auto& module = GetEngine().AddModule(std::make_unique<AudioModule>(std::move(device)));
    AudioSource& s = MakeSource(Flat("Tone", 1.0f));
    s.Play();
    // The device learns of started and stopped sources when a frame runs, so each count is read
    // after a step.
    Step();
    EXPECT_EQ(static_cast<SdlAudioDevice&>(module.Device()).VoiceCount(), 1u);
    s.Stop();
    Step();
    EXPECT_EQ(static_cast<SdlAudioDevice&>(module.Device()).VoiceCount(), 0u);
}

TEST_F(AudioTest, GeneratedSoundsFollowTheirDescriptor) {
    std::vector<std::string> issues;
    // The attack ends at 0.1 s and the release begins at 0.4 s, so samples near 0.25 s are at the
    // full sustain level.
    const Json doc = Json::parse(R"({"duration": 0.5, "voices": [
        {"type": "tone", "wave": "square", "frequency": 100, "volume": 0.5,
         "envelope": {"attack": 0.1, "decay": 0.0, "sustain": 1.0, "release": 0.1}}]})");
    auto clip = SoundGenerator::Generate(doc, "Square", issues);
    ASSERT_TRUE(clip) << issues.front();
    EXPECT_EQ(clip->Frames(), static_cast<std::size_t>(kMixRate / 2));
    EXPECT_EQ(clip->Sample(0, 0), 0.0f) << "the attack starts from silence";
    EXPECT_NEAR(clip->Sample(kMixRate / 4, 0), 0.5f, 1e-4f) << "sustained square at the voice's volume";
    // At 100 Hz a period is kMixRate / 100 frames, and 0.25 s is exactly 25 periods. Half a period
    // on is kMixRate / 200 frames; the extra frame steps past the edge.
    EXPECT_NEAR(clip->Sample(kMixRate / 4 + kMixRate / 200 + 1, 0), -0.5f, 1e-4f) << "half a period later";
    EXPECT_NEAR(clip->Sample(clip->Frames() - 1, 0), 0.0f, 1e-3f) << "released to silence";

    // a sweep rises in pitch: count sign changes in the first and last tenth
    auto sweep = SoundGenerator::Generate(
        Json::parse(
            R"({"duration": 1.0, "voices": [{"wave": "sine", "frequency": 200, "sweep": {"to": 800}}]})"),
        "Sweep", issues);
    ASSERT_TRUE(sweep);
    // Counts the places where neighbouring samples differ in sign, with zero counted as positive.
    // A sine wave changes sign twice per period.
    auto crossings = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i) {
            n += (sweep->Sample(i - 1, 0) < 0.0f) != (sweep->Sample(i, 0) < 0.0f);
        }
        return n;
    };
    // The first tenth averages somewhat above 200 Hz and the last somewhat below 800 Hz, so the
    // ratio stays under 4 and the test asks for more than 3.
    EXPECT_GT(crossings(sweep->Frames() * 9 / 10, sweep->Frames()), 3 * crossings(0, sweep->Frames() / 10));

    // noise is seeded: the same descriptor gives the same samples
    const Json noise = Json::parse(R"({"duration": 0.1, "seed": 4, "voices": [{"type": "noise"}]})");
    auto n1 = SoundGenerator::Generate(noise, "N", issues);
    auto n2 = SoundGenerator::Generate(noise, "N", issues);
    ASSERT_TRUE(n1 && n2);
    EXPECT_EQ(n1->Samples(), n2->Samples());
    // Neighbouring samples must differ, so a generator that returned a constant would not pass as
    // repeatable noise.
    EXPECT_NE(n1->Sample(10, 0), n1->Sample(11, 0));
}

TEST_F(AudioTest, BadDescriptorsNameTheField) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"voices": [{"wave": "sine"}]})", "sounds/Bad.json, field \"duration\": missing"},
        {R"({"duration": 0.1, "voices": []})",
         "sounds/Bad.json, field \"voices\": expected a non-empty array of voices"},
        {R"({"duration": 0.1, "voices": [{"wave": "sqare"}]})",
         "sounds/Bad.json, field \"voices[0].wave\": expected \"sine\", \"square\", \"triangle\" or \"saw\""},
        {R"({"duration": 0.1, "voices": [{"type": "tone", "frequency": 0}]})",
         "sounds/Bad.json, field \"voices[0].frequency\": a tone needs a frequency above 0"},
        {R"({"duration": 0.1, "voices": [{"envelope": {"sustain": 2}}]})",
         "sounds/Bad.json, field \"voices[0].envelope.sustain\": expected a number in 0..1"},
        {R"({"duration": 0.1, "voices": [{"sweep": {"to": 10, "curve": "log"}}]})",
         "sounds/Bad.json, field \"voices[0].sweep.curve\": expected \"linear\" or \"exponential\""},
        {R"({"duration": 0.1, "loud": true, "voices": [{}]})",
         "sounds/Bad.json, field \"loud\": unknown field"},
    };
    // Each case starts with an empty issue list and compares only the first entry. The name "Bad"
    // passed in appears in the message as the file, followed by the path of the field, with an
    // index for entries of an array.
    for (const Case& c : cases) {
        std::vector<std::string> issues;
        EXPECT_FALSE(SoundGenerator::Generate(Json::parse(c.text), "Bad", issues)) << c.text;
        ASSERT_FALSE(issues.empty()) << c.text;
        EXPECT_EQ(issues.front(), c.problem);
    }
}

TEST_F(AudioTest, ClipsLoadByNameFromTheSoundsFolder) {
    // Runs the library's check over the sounds that ship with the game, so a broken descriptor
    // there fails this test.
    EXPECT_TRUE(AudioClipLibrary::Check(ShippedDataDir() / "sounds").empty());
    auto jump = AudioClipLibrary::Get("Jump");
    ASSERT_TRUE(jump);
    EXPECT_NEAR(jump->Length(), 0.25f, 1e-3f);
    // Compares the shared pointers, so the second request must return the same clip object and not
    // an equal copy.
    EXPECT_EQ(AudioClipLibrary::Get("Jump"), jump) << "cached";
    EXPECT_FALSE(AudioClipLibrary::Get("../input"));
    EXPECT_FALSE(AudioClipLibrary::Get("Nope"));
    // The second request for the missing name must add no message: the count below stays at 1.
    EXPECT_FALSE(AudioClipLibrary::Get("Nope"));
    EXPECT_EQ(log.Count("Audio: no sound \"Nope\" (no sounds/Nope.wav or sounds/Nope.json)"), 1u);

    LoadSceneJson(R"({"objects": [{"name": "S", "components": [
        {"type": "AudioSource", "clip": "Jmup", "output": "Voice"}]}]})");
    // One component with two wrong names gives two problems at load time, one for the clip and one
    // for the output group.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].message, "unknown sound \"Jmup\" (no sounds/Jmup.wav or sounds/Jmup.json)");
    EXPECT_EQ(problems[1].message, "unknown mixer group \"Voice\" (expected Music, SFX)");
}

TEST_F(AudioTest, WavFilesAreConvertedToTheMixRate) {
    // 0.1 s of 16-bit stereo at 22050 Hz: left at half scale, right silent
    const int rate = 22050;
    const int frames = rate / 10;
    std::vector<std::int16_t> pcm;
    // Samples alternate left and right. 16384 is half of 32768, the full scale of 16-bit audio,
    // which gives 0.5 after conversion.
    for (int i = 0; i < frames; ++i) {
        pcm.push_back(16384);
        pcm.push_back(0);
    }
    const auto path = std::filesystem::path(::testing::TempDir()) / "half.wav";
    {
        // The inner block closes the stream, so the bytes are on disk before the file is read
        // back.
        std::ofstream out(path, std::ios::binary);
        // WAV numbers are little-endian, which these raw writes produce on a little-endian host.
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // Two bytes per sample: 2205 frames x 2 channels x 2 bytes = 8820 bytes.
        const auto data = static_cast<std::uint32_t>(pcm.size() * 2);
        out.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
        u32(36 + data);
        out.write("WAVEfmt ", 8);
        // The format block is 16 bytes long: PCM, 2 channels, the sample rate, bytes per second, 4
        // bytes per frame and 16 bits per sample.
        u32(16);
        u16(1);
        u16(2);
        u32(rate);
        u32(rate * 4);
        u16(4);
        u16(16);
        out.write("data", 4);
        u32(data);
        out.write(reinterpret_cast<const char*>(pcm.data()), data);
    }
    std::string error;
    auto clip = AudioClip::FromWav(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), 2);
    // The length in seconds must survive the change of sample rate even though the number of
    // frames changes.
    EXPECT_NEAR(clip->Length(), 0.1f, 0.002f);
    EXPECT_NEAR(clip->Sample(clip->Frames() / 2, 0), 0.5f, 0.01f);
    EXPECT_NEAR(clip->Sample(clip->Frames() / 2, 1), 0.0f, 0.01f);
    EXPECT_FALSE(AudioClip::FromWav(path.parent_path() / "missing.wav", error));
}

TEST_F(AudioTest, PlaySoundSetsTheClipAndPlays) {
    AudioSource& s = MakeSource(nullptr);
    const std::vector<ClipHandle> clips = {ClipHandle(Flat("One", 1.0f)), ClipHandle(Flat("Two", 1.0f)),
                                           ClipHandle(Flat("Three", 1.0f))};
    // Each clip is assigned and played in turn, and assigning a clip stops the one before it, so
    // the last stays on the source.
    GameActions::PlaySound(&s, clips);
    EXPECT_EQ(s.clip.Name(), "Three") << "every clip in order: the last one is heard";
    EXPECT_TRUE(s.IsPlaying());

    s.Stop();
    // With the random flag set, an empty list must return before an index is picked from zero
    // entries.
    GameActions::PlaySound(&s, std::span<const ClipHandle>(), true);
    GameActions::PlaySound(&s, ClipHandle());
    GameActions::PlaySound(nullptr, clips[0]);
    EXPECT_FALSE(s.IsPlaying()) << "no clips, no clip or no source: nothing";

    // The fixed seed makes the picks repeat from run to run. 300 picks over three clips average
    // 100 each, so more than 60 leaves room for uneven luck.
    Random::Seed(7);
    std::vector<int> picks(3, 0);
    for (int i = 0; i < 300; ++i) {
        GameActions::PlaySound(&s, clips, true);
        ASSERT_TRUE(s.IsPlaying());
        for (std::size_t k = 0; k < clips.size(); ++k) {
            // The comparison adds 1 or 0. It goes by name, so the clips need different names for
            // the tally to tell them apart.
            picks[k] += s.clip.Name() == clips[k].Name();
        }
    }
    for (int count : picks) {
        EXPECT_GT(count, 60) << "each clip is picked";
    }
}

} // namespace
} // namespace varo::test
