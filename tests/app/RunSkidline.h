#pragma once
// Runs the game's executable as a shell would, with its output and exit code.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace skid::testing {

struct RunResult {
    int exitCode;        // -1 when it did not exit by itself (a signal, or killed after a minute)
    std::string output;  // stdout and stderr
};

// `prefix` goes before the executable: environment settings ("SDL_VIDEODRIVER=dummy") or a wrapper.
inline RunResult RunSkidline(const std::string& args, const std::string& prefix = "") {
    const std::string command = "timeout -s KILL 60 env " + prefix + " " + SKIDLINE_EXE + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code == 137 ? -1 : code, out};
}

}  // namespace skid::testing
