// Any command line (one argument a line): parsed, or refused with exit code 2, never a crash.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameOptions.h"

namespace {
// --help and the messages would flood the fuzzer's output.
struct Silence {
    std::ostringstream sink;
    Silence() {
        std::cout.rdbuf(sink.rdbuf());
        std::cerr.rdbuf(sink.rdbuf());
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Silence silence;
    silence.sink.str("");
    std::vector<std::string> args{"skidline"};
    std::string arg;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    skid::GameOptions options;
    const std::optional<int> exit = skid::ParseCommandLine(static_cast<int>(args.size()), argv.data(), options);
    if (exit && *exit != 0 && *exit != 2) __builtin_trap();
    return 0;
}
