#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace varo {

// What went wrong while encoding, decoding or storing an object graph, and where: the byte offset
// in the stream, or kNoOffset when the problem is not tied to a position (a file that cannot be
// opened, a record of the wrong class).
struct NrbfError {
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

    std::string message;
    std::size_t offset = kNoOffset;

    // "message (at byte N)" for a problem at a position, else the message alone: the form the
    // game logs.
    std::string Text() const {
        return offset == kNoOffset ? message : message + " (at byte " + std::to_string(offset) + ")";
    }
};

// Either a value or the error that prevented it. Nothing in the codec throws; callers test Ok().
template <typename T>
class NrbfResult {
public:
    NrbfResult(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    NrbfResult(NrbfError error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() { return std::get<0>(m_data); }
    const T& Value() const { return std::get<0>(m_data); }
    const NrbfError& Error() const { return std::get<1>(m_data); }

private:
    std::variant<T, NrbfError> m_data;
};

template <>
class NrbfResult<void> {
public:
    NrbfResult() = default;
    NrbfResult(NrbfError error) : m_error(std::move(error)) {}

    bool Ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return Ok(); }
    const NrbfError& Error() const { return *m_error; }

private:
    std::optional<NrbfError> m_error;
};

} // namespace varo
