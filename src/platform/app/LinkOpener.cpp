/*
 * Checks links and hands accepted ones to an external opener program. Open passes the URL through
 * IsOpenable, builds a two-element argument vector and gives it to the launcher if one is set,
 * otherwise to Spawn, which forks twice and learns over a pipe whether exec worked. The program
 * name and launcher are shared state behind S(), so the setters affect later Open calls.
 */
#include "platform/app/LinkOpener.h"

#include "platform/Log.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varo {

namespace {

struct State {
    std::string program = "xdg-open";
    LinkOpener::Launcher launcher;
};

State& S() {
    return ServiceState<State>();
}

// The size test must come first: this form of std::equal reads prefix.size() characters of text
// without checking its end.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

// Each escaped byte becomes three characters, hence the reserve. For '/', 0x2F, the high half is 2
// and the low half 15, giving %2F.
std::string LinkOpener::EscapeUrl(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string LinkOpener::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(address) + "?subject=" + EscapeUrl(subject) + "&body=" + EscapeUrl(body);
}

bool LinkOpener::IsOpenable(std::string_view url) {
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://") ||
           StartsWithIgnoringCase(url, "mailto:");
}

bool LinkOpener::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        // The refused link is logged escaped, so a newline in it shows as %0A and cannot split the
        // log line.
        Log::Warning("Link refused (only http, https and mailto links open): " + EscapeUrl(url));
        return false;
    }
    const std::vector<std::string> argv = {S().program, std::string(url)};
    const bool started = S().launcher ? S().launcher(argv) : Spawn(argv);
    if (!started) {
        Log::Warning("Link: cannot start " + S().program);
    }
    return started;
}

void LinkOpener::SetProgram(std::string program) {
    S().program = std::move(program);
}
void LinkOpener::SetLauncher(Launcher launcher) {
    S().launcher = std::move(launcher);
}

bool LinkOpener::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    // Everything the children need is made before fork: after it, only exec and _exit.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int report[2];
    // Close-on-exec is what ends the read below once the opener runs; without it the read would
    // last until the opener exits.
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle child exits at once, so the opener belongs to init and never lingers as a
        // zombie of the game.
        const pid_t opener = fork();
        if (opener == 0) {
            execvp(args[0], args.data());
        }
        // Reached when the second fork failed (-1) or when execvp returned in the opener (0); both
        // report errno to the parent.
        if (opener <= 0) {
            const int error = errno;
            [[maybe_unused]] const auto written = write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }
    // The parent's own write end has to go, or the read would never see end of file.
    close(report[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // The pipe closes on a successful exec; an exec failure writes its error first.
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // Zero bytes means the pipe closed without a report, so exec succeeded.
    return got == 0;
}

} // namespace varo
