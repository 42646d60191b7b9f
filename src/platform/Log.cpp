/*
 * Passes each message to the error and warning counters, the installed captures and standard
 * error. Output settings and the capture list sit in one process-wide state, while the counts come
 * from the running engine's service state. A LogCapture adds itself to the list when built and
 * leaves it when destroyed; in between, Write appends to its entries.
 */
#include "platform/Log.h"

#include "platform/ServiceState.h"

#include <algorithm>
#include <cstdio>

namespace varo {

namespace {

// Where the messages go is the process's choice, made before any engine starts.
struct LogState {
    // Not owned. Each capture removes its own pointer in its destructor, so the list holds only
    // living objects.
    std::vector<LogCapture*> captures;
    bool quiet = false;
    bool echo = true;
};

// How many were written belongs to the running engine.
struct LogCounts {
    std::size_t errors = 0;
    std::size_t warnings = 0;
};

// A function-local static is built on first use, so a message or capture made during static
// initialisation already finds it.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value cast from outside the enumeration.
    return "?";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

// Counting and capturing come before the echo test, so SetQuiet and SetEcho change only what
// reaches standard error.
void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (level == LogLevel::Error) {
        ++ServiceState<LogCounts>().errors;
    } else if (level == LogLevel::Warning) {
        ++ServiceState<LogCounts>().warnings;
    }
    for (LogCapture* capture : state.captures) {
        capture->m_entries.push_back({level, std::string(text)});
    }
    if (state.echo && !(state.quiet && level == LogLevel::Info)) {
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

std::size_t Log::ErrorCount() {
    return ServiceState<LogCounts>().errors;
}
std::size_t Log::WarningCount() {
    return ServiceState<LogCounts>().warnings;
}
// Zeroes both counters; captures keep the entries they have recorded.
void Log::ResetCounts() {
    ServiceState<LogCounts>() = LogCounts{};
}
void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

// Finds itself by address, so captures may be destroyed in any order, not just last in, first out.
LogCapture::~LogCapture() {
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Compares the whole text, not a part of it: an entry "door opened" is not found by "door".
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) { return e.text == text; });
}

// Adds up equal texts of every level; one warning and one error with the same text give 2.
std::size_t LogCapture::Count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) { return e.text == text; }));
}

std::size_t LogCapture::CountLevel(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [&](const LogEntry& e) { return e.level == level; }));
}

// Keeps the order in which the messages were written.
std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogEntry& e : m_entries) {
        if (e.level == level) {
            out.push_back(e.text);
        }
    }
    return out;
}

} // namespace varo
