#pragma once
// A shell command run to its end, for tests of the `haul` binary: its exit status (-1 when
// it did not exit) and what it wrote to standard output (add 2>&1 to the command for both).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace haul {

struct ShellResult {
    int status = -1;
    std::string out;
};

inline ShellResult runShell(const std::string& command) {
    ShellResult r;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

/// The exit status of `cmd` (-1 when it did not exit), with its standard output (and whatever
/// else `cmd` sends there) appended to `out`.
inline int shell(const std::string& cmd, std::string& out) {
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        int st = pclose(p);
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return status;
}

}  // namespace haul
