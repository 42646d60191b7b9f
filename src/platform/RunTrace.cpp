/*
 * Hashes the loaded scenes and the captured log after each frame, byte by byte. The hash runs on
 * from frame to frame and is not reset, so the first entry of m_frameHashes that differs between
 * two runs gives the frame where they were first seen to part.
 */
#include "platform/RunTrace.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/files/DataFolder.h"

#include <cstdio>

namespace varo {

void RunTrace::Fold(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        m_hash = (m_hash ^ bytes[i]) * 1099511628211ull; // the 64-bit FNV-1a prime
    }
}

void RunTrace::Fold(const std::string& text) {
    const std::uint64_t size = text.size();
    // The length goes first so that "ab" then "c" does not feed the same bytes as "a" then "bc".
    Fold(&size, sizeof size);
    Fold(text.data(), text.size());
}

void RunTrace::EndFrame(Engine& engine) {
    SceneManager& scenes = engine.Scenes();
    for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
        const Scene& scene = *scenes.SceneAt(s);
        Fold(scene.Name());
        for (const auto& root : scene.Roots()) {
            root->Walk([&](SceneObject& o) {
                Fold(o.Name());
                const unsigned char active = o.ActiveSelf() ? 1 : 0;
                Fold(&active, 1);
                const Transform& t = o.GetTransform();
                const Vec3 p = t.LocalPosition();
                const Quat q = t.LocalRotation();
                const Vec3 k = t.LocalScale();
                for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, k.x, k.y, k.z}) {
                    Fold(v);
                }
            });
        }
    }
    // Where the saves live is no part of how the run went: the folder is hashed as a mark.
    const std::string folder = DataFolder::Path().string();
    for (const LogEntry& entry : m_log.Entries()) {
        const auto level = static_cast<unsigned char>(entry.level);
        Fold(&level, 1);
        std::string text = entry.text;
        // An empty folder would match at every position, so it skips the replacement.
        for (auto at = folder.empty() ? std::string::npos : text.find(folder); at != std::string::npos;
             at = text.find(folder, at)) {
            text.replace(at, folder.size(), "<data folder>");
        }
        Fold(text);
    }
    // Emptied so that the next frame folds only its own lines.
    m_log.Clear();
    m_frameHashes.push_back(m_hash);
}

std::string RunTrace::Summary() const {
    // Sixteen zero-padded digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(m_hash));
    return std::to_string(m_frameHashes.size()) + " frames, hash " + hex;
}

} // namespace varo
