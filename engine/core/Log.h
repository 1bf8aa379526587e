#pragma once
// The engine log: three levels, one sink. Colour tags such as "<color=#0000ffff>text</color>" are
// kept as plain text; the sink decides what to do with them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    /// Replaces the sink (stderr by default) and returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    /// Messages below this level are dropped (Info by default; the headless runner raises it).
    static void SetMinimumLevel(LogLevel level);
};

} // namespace engine
