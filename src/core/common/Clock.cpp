/*
 * Gives the time from an installed clock, else the system's, and formats local time.
 */
#include "common/Clock.h"

#include "common/Platform.h"

namespace velkor {

namespace {
std::function<std::time_t()>& Installed() {
    static std::function<std::time_t()> clock;
    return clock;
}
}  // namespace

std::time_t CurrentTime() {
    const auto& clock = Installed();
    // Installing an empty function brings back the system time.
    return clock ? clock() : std::time(nullptr);
}

void InstallClock(std::function<std::time_t()> clock) { Installed() = std::move(clock); }

std::string FormatLocalTime(std::time_t t, const char* format) {
    std::tm parts{};
    LocalTime(t, parts);
    char buf[128];
    // Text longer than 127 bytes makes strftime return 0, so the result is an empty string.
    const size_t n = std::strftime(buf, sizeof buf, format, &parts);
    return std::string(buf, n);
}

}  // namespace velkor
