/*
 * Turns sound names into shared, unchanging clips and caches them. AudioClipLibrary::Get looks in
 * the cache first; on a miss Load tries a WAV file, then a JSON descriptor, and the outcome is
 * stored even when it is null. ClipHandle holds a name and asks the library on its first Get, so
 * reading a clip field only checks that the sound exists. Check runs the same two loaders over a
 * whole folder and gathers their problems in a list.
 */
#include "platform/audio/AudioClip.h"

#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/ServiceState.h"
#include "platform/audio/SoundGenerator.h"

#include <SDL.h>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace varo {

namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips; // null: known missing
};

Cache& C() {
    return ServiceState<Cache>();
}

bool ValidName(const std::string& name) {
    // a plain name: no folders, so data cannot reach outside the sounds folder
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

std::filesystem::path SoundsDir() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->DataDir() / "sounds" : std::filesystem::path();
}

std::shared_ptr<const AudioClip> LoadDescriptor(const std::filesystem::path& file, const std::string& name,
                                                std::vector<std::string>& problems) {
    std::string error;
    const std::optional<Json> doc = ReadJsonFile(file, error);
    if (!doc) {
        problems.push_back(error);
        return nullptr;
    }
    return SoundGenerator::Generate(*doc, name, problems);
}

std::shared_ptr<const AudioClip> Load(const std::string& name) {
    if (!ValidName(name)) {
        Log::Error("Audio: sound \"" + name + "\" is not a plain name");
        return nullptr;
    }
    const std::filesystem::path dir = SoundsDir();
    std::error_code ec;
    // The WAV wins when both files exist: the descriptor is not tried, even if the WAV fails to
    // decode.
    if (std::filesystem::is_regular_file(dir / (name + ".wav"), ec)) {
        std::string error;
        auto clip = AudioClip::FromWav(dir / (name + ".wav"), error);
        if (!clip) {
            Log::Error("Audio: sounds/" + name + ".wav: " + error);
        }
        return clip;
    }
    if (std::filesystem::is_regular_file(dir / (name + ".json"), ec)) {
        std::vector<std::string> problems;
        auto clip = LoadDescriptor(dir / (name + ".json"), name, problems);
        for (const auto& p : problems) {
            Log::Error("Audio: " + p);
        }
        return clip;
    }
    Log::Error("Audio: no sound \"" + name + "\" (no sounds/" + name + ".wav or sounds/" + name + ".json)");
    return nullptr;
}

} // namespace

// A channel count below 1 becomes 1, because Frames() divides by it. The resize drops samples that
// do not fill a whole frame: 7 stereo samples make 3 frames, so 6 are kept.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_channels(channels < 1 ? 1 : channels), m_samples(std::move(samples)) {
    m_samples.resize(Frames() * static_cast<std::size_t>(m_channels));
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(const std::filesystem::path& file, std::string& error) {
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &wavFormat, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), kMixRate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer must have room for the largest intermediate result,
    // which is len_mult times the input.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // When the file already has the target format no conversion runs, so len_cvt is not filled in
    // and the loaded length is used.
    const std::size_t bytes = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<const AudioClip>(file.stem().string(), channels, std::move(samples));
}

// A cached null is a hit too, so a file that appears after a failed lookup is not noticed until
// Clear is called or Add replaces the entry.
std::shared_ptr<const AudioClip> AudioClipLibrary::Get(const std::string& name) {
    Cache& cache = C();
    if (auto it = cache.clips.find(name); it != cache.clips.end()) {
        return it->second;
    }
    auto clip = Load(name);
    cache.clips[name] = clip; // a missing sound is reported once
    return clip;
}

// Only a non-null cache entry answers at once; a null one falls through to the disk check. A file
// that is present but failed to decode therefore still counts as existing, and a clip added in
// code exists without a file.
bool AudioClipLibrary::Exists(const std::string& name) {
    if (auto it = C().clips.find(name); it != C().clips.end() && it->second) {
        return true;
    }
    if (!ValidName(name)) {
        return false;
    }
    const std::filesystem::path dir = SoundsDir();
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / (name + ".wav"), ec) ||
           std::filesystem::is_regular_file(dir / (name + ".json"), ec);
}

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (clip) {
        // Replaces a clip of the same name, but handles that have already resolved keep the one
        // they hold. The name is read before the assignment empties the pointer.
        C().clips[clip->Name()] = std::move(clip);
    }
}

// Clips are shared, so those still held by handles or voices outlive the cache.
void AudioClipLibrary::Clear() {
    C().clips.clear();
}

std::vector<std::string> AudioClipLibrary::Check(const std::filesystem::path& soundsDir) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(soundsDir, ec)) {
        return problems;
    }
    // Directory order is unspecified; the set sorts the paths so the problems come out in a steady
    // order.
    std::set<std::filesystem::path> files(std::filesystem::directory_iterator(soundsDir, ec),
                                          std::filesystem::directory_iterator());
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        if (file.extension() == ".json") {
            LoadDescriptor(file, name, problems);
        } else if (file.extension() == ".wav") {
            std::string error;
            if (!AudioClip::FromWav(file, error)) {
                problems.push_back("sounds/" + name + ".wav: " + error);
            }
        }
    }
    return problems;
}

// Marked resolved from the start, so Get returns this clip and does not search the library. m_name
// is declared before m_clip and so reads the clip before it is moved.
ClipHandle::ClipHandle(std::shared_ptr<const AudioClip> clip)
    : m_name(clip ? clip->Name() : std::string()), m_clip(std::move(clip)), m_resolved(true) {}

const std::shared_ptr<const AudioClip>& ClipHandle::Get() const {
    // The lookup happens once per handle and its result sticks, null included; later changes to
    // the library do not reach a resolved handle.
    if (!m_resolved) {
        m_resolved = true;
        if (!m_name.empty()) {
            m_clip = AudioClipLibrary::Get(m_name);
        }
    }
    return m_clip;
}

bool FieldCodec<ClipHandle>::Read(const Json& j, ClipHandle& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = ClipHandle();
        return true;
    }
    if (!j.is_string()) {
        return ctx.Fail(std::string("expected a sound name, got ") + JsonTypeName(j));
    }
    const std::string name = j.get<std::string>();
    // Existence is checked only while an engine is current, since the sounds folder comes from it.
    // An empty name passes and gives an empty handle.
    if (!name.empty() && Engine::CurrentOrNull() != nullptr && !AudioClipLibrary::Exists(name)) {
        return ctx.Fail("unknown sound \"" + name + "\" (no sounds/" + name + ".wav or sounds/" + name +
                        ".json)");
    }
    out = ClipHandle(name);
    return true;
}

} // namespace varo
