#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine's log. Messages go to standard error (unless silenced) and to every installed
// capture, so tests can assert the exact texts the game logs.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Counts of the running engine (each engine starts at zero) since the last ResetCounts.
    static std::size_t ErrorCount();
    static std::size_t WarningCount();
    static void ResetCounts();

    // Information lines are not echoed when quiet; warnings and errors always are.
    static void SetQuiet(bool quiet);
    static void SetEcho(bool echo);
};

// Records every message written while it lives. Captures nest; each sees all messages.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    std::size_t CountLevel(LogLevel level) const;
    std::vector<std::string> Texts(LogLevel level) const;
    void Clear() { m_entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_entries;
};

const char* ToString(LogLevel level);

} // namespace varo
