#pragma once

#include "platform/EngineModule.h"
#include "platform/Log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

// A fingerprint of a run, for telling whether two runs went the same way. After every frame the
// pose of every object of the loaded scenes (name, active flag, local position, rotation and
// scale, in tree order) and the log lines written since the last frame are folded into one hash.
// Poses are hashed by their bits: a run that differs anywhere, however little, differs here. The
// per-user data folder's path is left out of the log lines, so runs with saves kept elsewhere
// still compare.
class RunTrace : public EngineModule {
public:
    void EndFrame(Engine& engine) override;

    // The hash of every frame so far (of nothing, before the first frame).
    std::uint64_t Hash() const { return m_hash; }
    // The running hash as it stood after each frame.
    const std::vector<std::uint64_t>& FrameHashes() const { return m_frameHashes; }
    // "<frames> frames, hash <16 hex digits>", the line `varo --trace-hash` prints.
    std::string Summary() const;

private:
    void Fold(const void* data, std::size_t size);
    void Fold(const std::string& text);
    void Fold(float value) { Fold(&value, sizeof value); }

    LogCapture m_log;                               // every line from the trace's creation on
    std::uint64_t m_hash = 14695981039346656037ull; // the 64-bit FNV-1a offset basis
    std::vector<std::uint64_t> m_frameHashes;
};

} // namespace varo
