#pragma once
// The engine log: information and error lines to stderr, counted by level, and
// capturable by tests that assert exact lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace skid {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

namespace Log {
void Info(std::string_view text);
void Error(std::string_view text);
// Lines written since the process started (or since the counts were reset).
std::size_t Count(LogLevel level);
void ResetCounts();
// Silences stderr (tests that provoke errors on purpose); counts and captures go on.
void SetEcho(bool on);
}  // namespace Log

// Records every line written while it lives (the engine log is process-wide).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t CountOf(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend void Record(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace skid
