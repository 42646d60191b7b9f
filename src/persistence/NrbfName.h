#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace varo {

// The name of a class or library in a graph. Every instance, member type and enumeration value of
// a class carries its names, so copies share one immutable text instead of each holding its own:
// a copy costs a reference count, not an allocation. An interned name costs not even that: its
// text lives for the whole run in one table that every reader shares.
class NrbfName {
public:
    NrbfName() = default;
    NrbfName(std::string text);
    NrbfName(std::string_view text) : NrbfName(std::string(text)) {}
    NrbfName(const char* text) : NrbfName(std::string(text)) {}

    NrbfName(const NrbfName& other) noexcept : m_text(other.m_text) { Retain(); }
    // A moved-from name is empty.
    NrbfName(NrbfName&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    NrbfName& operator=(const NrbfName& other) noexcept {
        NrbfName copy(other);
        std::swap(m_text, copy.m_text);
        return *this;
    }
    NrbfName& operator=(NrbfName&& other) noexcept {
        if (this != &other) {
            Release();
            m_text = std::exchange(other.m_text, nullptr);
        }
        return *this;
    }
    ~NrbfName() { Release(); }

    // The name of `text` from the shared table, which keeps each distinct text once for the whole
    // run. The table is bounded (kMaxInterned names, kMaxInternedBytes of text): past that, names
    // are counted as usual.
    static constexpr std::size_t kMaxInterned = 4096;
    static constexpr std::size_t kMaxInternedBytes = std::size_t{1} << 20;
    static NrbfName Interned(std::string_view text);
    bool IsInterned() const { return m_text && m_text->interned; }

    const std::string& str() const { return m_text ? m_text->text : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }

    friend bool operator==(const NrbfName& a, const NrbfName& b) {
        return a.m_text == b.m_text || a.str() == b.str();
    }
    friend bool operator==(const NrbfName& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const NrbfName& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const NrbfName& a, const char* b) { return a.str() == b; }

    friend std::string operator+(const NrbfName& a, std::string_view b) {
        return std::string(a.str()).append(b);
    }
    friend std::string operator+(std::string_view a, const NrbfName& b) {
        return std::string(a).append(b.str());
    }
    friend std::ostream& operator<<(std::ostream& out, const NrbfName& name);

private:
    // One immutable text and the number of names holding it; an interned text is never freed, so
    // its names count nothing.
    struct Text {
        std::atomic<std::size_t> holders{1};
        bool interned = false;
        std::string text;
    };

    // Constant-initialised, so reading it needs no guard.
    static const std::string& Empty() { return s_empty; }
    static inline const std::string s_empty;
    void Retain() const {
        if (m_text && !m_text->interned) {
            m_text->holders.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void Release() {
        if (m_text && !m_text->interned && m_text->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete m_text;
        }
    }

    Text* m_text = nullptr; // null for the empty name
};

} // namespace varo
