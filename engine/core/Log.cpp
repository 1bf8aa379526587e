#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex gMutex;
Log::Sink gSink;
LogLevel gMinimum = LogLevel::Info;

void WriteStderr(LogLevel level, std::string_view message) {
    const char* prefix = level == LogLevel::Error     ? "[error] "
                         : level == LogLevel::Warning ? "[warning] "
                                                      : "[info] ";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}
} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // The save-file code logs from its worker thread while the main thread waits; the lock keeps
    // sinks simple.
    std::lock_guard lock(gMutex);
    if (level < gMinimum) return;
    if (gSink)
        gSink(level, message);
    else
        WriteStderr(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(gMutex);
    Sink old = std::move(gSink);
    gSink = std::move(sink);
    return old;
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(gMutex);
    gMinimum = level;
}

} // namespace engine
