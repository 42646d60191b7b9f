#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace varo::test {

// Builds a stream by hand, one field at a time, so expected bytes read like the record layouts.
class NrbfBytes {
public:
    NrbfBytes& U8(std::uint8_t value) {
        m_data.push_back(value);
        return *this;
    }
    NrbfBytes& Raw(std::initializer_list<std::uint8_t> bytes) {
        m_data.insert(m_data.end(), bytes);
        return *this;
    }
    NrbfBytes& I32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        return Raw({static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                    static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)});
    }
    NrbfBytes& F32(float value) { return I32(std::bit_cast<std::int32_t>(value)); }
    // A string shorter than 128 bytes: a one-byte length, then the text.
    NrbfBytes& Str(std::string_view text) {
        assert(text.size() < 128);
        U8(static_cast<std::uint8_t>(text.size()));
        return Text(text);
    }
    // A longer string, with its length prefix worked out by hand.
    NrbfBytes& LongStr(std::initializer_list<std::uint8_t> lengthPrefix, std::string_view text) {
        Raw(lengthPrefix);
        return Text(text);
    }
    NrbfBytes& Text(std::string_view text) {
        m_data.insert(m_data.end(), text.begin(), text.end());
        return *this;
    }
    // Serialization header: root id, no header id, version 1.0.
    NrbfBytes& Header(std::int32_t rootId = 1) { return U8(0x00).I32(rootId).I32(-1).I32(1).I32(0); }

    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::size_t Size() const { return m_data.size(); }

private:
    std::vector<std::uint8_t> m_data;
};

inline constexpr std::string_view kGameLibrary =
    "Varo, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kBaseLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

} // namespace varo::test
