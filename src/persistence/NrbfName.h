#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace varo {

// The name of a class or library in a graph. Every instance, member type and enumeration value of
// a class carries its names, so copies share one immutable text instead of each holding its own:
// a copy costs a reference count, not an allocation.
class NrbfName {
public:
    NrbfName() = default;
    NrbfName(std::string text) : m_text(std::make_shared<const std::string>(std::move(text))) {}
    NrbfName(std::string_view text) : NrbfName(std::string(text)) {}
    NrbfName(const char* text) : NrbfName(std::string(text)) {}

    const std::string& str() const { return m_text ? *m_text : Empty(); }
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
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> m_text;
};

} // namespace varo
