#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

// Opens web and mail links with the desktop's opener (xdg-open). The link is one argument of
// a program started directly, never a shell command line, so nothing in it can run a command;
// and only http:, https: and mailto: links without control characters are opened, so a link
// cannot pass itself off as an option of the opener or name a local file.
class LinkOpener {
public:
    // Percent-encodes every byte but A-Z a-z 0-9 - _ . ~ (spaces become %20).
    static std::string EscapeUrl(std::string_view text);
    // "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
    static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);
    static bool IsOpenable(std::string_view url);

    // False when the link is refused or the opener could not be started.
    static bool Open(std::string_view url);

    // The opener program ("xdg-open"); a name is looked up on PATH.
    static void SetProgram(std::string program);
    // Tests may take the argument vector instead of starting anything; null: start it.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
    // Starts argv[0] with these arguments, detached; false when it cannot be started.
    static bool Spawn(const std::vector<std::string>& argv);
};

} // namespace varo
