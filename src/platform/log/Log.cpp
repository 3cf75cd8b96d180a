/*
 * Passes each line, under one mutex, to the level counts, to the living captures and, while echo
 * is on, to a stderr logger made on first use. Captures enter and leave a shared list in their
 * constructor and destructor, so Record reaches them from whichever thread logs.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace skid {
namespace {

std::shared_ptr<spdlog::logger> MakeLogger() {
    // spdlog registers the logger by name and throws on a second one, so this must run once; the
    // static in Logger sees to that.
    auto logger = spdlog::stderr_color_mt("skidline");
    logger->set_pattern("[%L] %v");
    logger->set_level(spdlog::level::info);
    return logger;
}

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = MakeLogger();
    return *logger;
}

// The log is written from the main thread and, for SDK errors, from SDK workers.
std::mutex gMutex;
std::array<std::size_t, 2> gCounts{};
std::vector<LogCapture*> gCaptures;
bool gEcho = true;

}  // namespace

void Record(LogLevel level, std::string_view text) {
    // Held through the stderr write, so that counts, captures and output keep one order across
    // threads.
    std::lock_guard lock(gMutex);
    ++gCounts[static_cast<int>(level)];
    for (LogCapture* c : gCaptures) c->lines_.push_back({level, std::string(text)});
    if (!gEcho) return;
    // The text goes in as an argument, not as the format, so braces in it print as they are.
    if (level == LogLevel::Info)
        Logger().info("{}", text);
    else
        Logger().error("{}", text);
}

namespace Log {
void Info(std::string_view text) { Record(LogLevel::Info, text); }
void Error(std::string_view text) { Record(LogLevel::Error, text); }
std::size_t Count(LogLevel level) {
    std::lock_guard lock(gMutex);
    return gCounts[static_cast<int>(level)];
}
void ResetCounts() {
    std::lock_guard lock(gMutex);
    gCounts = {};
}
void SetEcho(bool on) {
    std::lock_guard lock(gMutex);
    gEcho = on;
}
}  // namespace Log

LogCapture::LogCapture() {
    std::lock_guard lock(gMutex);
    gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
    // The lock waits out a Record on another thread that may be writing into this capture.
    std::lock_guard lock(gMutex);
    gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

std::size_t LogCapture::CountOf(std::string_view text) const {
    return std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

}  // namespace skid
