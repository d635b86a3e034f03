#pragma once
// Runs a shell command and collects what it prints; for tests of the haul binary.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace haul {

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
