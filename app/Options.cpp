#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace {
bool ToLong(const char* s, long& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}
} // namespace

const char* UsageText() {
    return "usage: brawl [--headless] [--scene NAME] [--frames N] [--seed N] [--matches K] [--json]\n"
           "             [--data-dir DIR] [--screenshot FILE] [--realtime] [--bot]\n"
           "             [--debug-draw]\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](long& out, long min) {
            const char* v = value("a number");
            if (!v) return false;
            if (!ToLong(v, out) || out < min) {
                error = a + ": not a valid number: " + v;
                return false;
            }
            return true;
        };
        long n = 0;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--realtime")
            o.realtime = true;
        else if (a == "--debug-draw")
            o.debugDraw = true;
        else if (a == "--json")
            o.json = true;
        else if (a == "--bot")
            o.bot = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--scene") {
            const char* v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = v;
        } else if (a == "--frames") {
            if (!number(o.frames, 0)) return std::nullopt;
        } else if (a == "--seed") {
            if (!number(o.seed, 0)) return std::nullopt;
            o.seedGiven = true;
        } else if (a == "--matches") {
            if (!number(n, 1)) return std::nullopt;
            o.matches = static_cast<int>(n);
        } else if (a == "--data-dir") {
            const char* v = value("a directory");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else {
            error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    return o;
}
