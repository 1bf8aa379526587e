/*
 * Turns the command line into an Options value, driven by one static table that holds each
 * option's name, value placeholder, help text and the function that stores it. ParseOptions splits
 * each argument into name and value, finds the table row and calls its function, which checks the
 * value through Number, Size or Text where there is one. The first problem ends parsing with a
 * message in the caller's error string. UsageText builds the help from the same table, so a new
 * row shows up in both.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// Ranges of the numeric options, also shown in the messages and the help.
constexpr long kMaxFrames = 1000000000;
constexpr long kMaxSeed = 4294967295;
// Has to fit an int, because the parsed long is cast to Options::matches. The help strings in
// Table() spell these limits out as literal text, so a changed limit has to be changed there too.
constexpr long kMaxMatches = 1000000;
constexpr long kMinSide = 64, kMaxSide = 8192;

struct Option {
    const char* name;
    const char* value; // nullptr: a switch without a value
    const char* help;
    // Returns false with error set to refuse the value. For a switch the value is empty and
    // ignored, and the assignment of true doubles as the success result.
    std::function<bool(Options&, const std::string& value, std::string& error)> apply;
};

// The number is written to out before the range check, so after a false return out may hold a
// refused value and must not be used.
bool Number(const std::string& option, const std::string& text, long lo, long hi, long& out,
            std::string& error) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [p, ec] = std::from_chars(begin, end, out);
    // The whole text has to be consumed: "12x" stops at the x and is refused, as are a leading
    // space or plus sign. A number too big for long sets ec.
    if (text.empty() || ec != std::errc() || p != end || out < lo || out > hi) {
        error = option + ": \"" + text + "\" is not a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    return true;
}

// "WxH", each side a whole number from kMinSide to kMaxSide.
bool Size(const std::string& option, const std::string& text, int& width, int& height, std::string& error) {
    const auto x = text.find('x');
    long w = 0, h = 0;
    // Number's message would speak of one side only, so it is dropped in favour of one about the
    // whole WxH text.
    std::string ignored;
    if (x == std::string::npos || !Number(option, text.substr(0, x), kMinSide, kMaxSide, w, ignored) ||
        !Number(option, text.substr(x + 1), kMinSide, kMaxSide, h, ignored)) {
        error = option + ": \"" + text + "\" is not a size WxH with each side from " +
                std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + " pixels";
        return false;
    }
    // Reached only when both sides passed, so a bad height never leaves a new width behind.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Text(const std::string& option, const std::string& text, const char* what, std::string& out,
          std::string& error) {
    if (text.empty()) {
        error = option + " needs " + what + ", not an empty text";
        return false;
    }
    out = text;
    return true;
}

const std::vector<Option>& Table() {
    static const std::vector<Option> table = {
        {"--headless", nullptr, "run without a window (a scene for --frames frames, or --matches)",
         [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--matches", "K", "play K bot matches headless and print each result (1 to 1000000)",
         [](Options& o, const std::string& v, std::string& e) {
             long n = 0;
             if (!Number("--matches", v, 1, kMaxMatches, n, e)) return false;
             o.matches = static_cast<int>(n);
             return true;
         }},
        {"--json", nullptr, "print each match result as one JSON object per line",
         [](Options& o, const std::string&, std::string&) { return o.json = true; }},
        {"--scene", "NAME",
         "the scene to run (default: the start screen in the window, a random arena per match)",
         [](Options& o, const std::string& v, std::string& e) {
             return Text("--scene", v, "a scene name", o.scene, e);
         }},
        {"--frames", "N", "frames to run a headless scene or before a screenshot (0 to 1000000000)",
         [](Options& o, const std::string& v, std::string& e) {
             return Number("--frames", v, 0, kMaxFrames, o.frames, e);
         }},
        {"--seed", "N", "seed of the random numbers; the same seed plays the same (0 to 4294967295)",
         [](Options& o, const std::string& v, std::string& e) {
             if (!Number("--seed", v, 0, kMaxSeed, o.seed, e)) return false;
             o.seedGiven = true;
             return true;
         }},
        {"--data-dir", "DIR",
         "save files go to DIR (default: the user's folder; headless: a fresh temporary one)",
         [](Options& o, const std::string& v, std::string& e) {
             return Text("--data-dir", v, "a directory", o.dataDir, e);
         }},
        {"--screenshot", "FILE", "render the scene offscreen and write the last frame as a PNG",
         [](Options& o, const std::string& v, std::string& e) {
             return Text("--screenshot", v, "a file name", o.screenshot, e);
         }},
        {"--size", "WxH", "the window's or the screenshot's size in pixels (default 1280x720)",
         [](Options& o, const std::string& v, std::string& e) {
             return Size("--size", v, o.width, o.height, e);
         }},
        {"--bot", nullptr, "the bots go through the screens and play (window, screenshot)",
         [](Options& o, const std::string&, std::string&) { return o.bot = true; }},
        {"--debug-draw", nullptr, "show the debug shapes from the start (F3 toggles them)",
         [](Options& o, const std::string&, std::string&) { return o.debugDraw = true; }},
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&, std::string&) { return o.help = true; }},
    };
    return table;
}

} // namespace

const char* UsageText() {
    // Built on the first call and kept for the rest of the program, which keeps the returned
    // pointer valid.
    static const std::string text = [] {
        std::string t = "usage: brawl [OPTION...]   (--name VALUE and --name=VALUE both work)\n";
        for (const Option& o : Table()) {
            std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
            // Pads short entries so the help texts line up; a longer entry would keep its full
            // length and push its help to the right.
            if (left.size() < 20) left.resize(20, ' ');
            t += left + "  " + o.help + "\n";
        }
        t += "exit codes: 0 done, 1 failure while running, 2 bad command line or bad data files\n";
        return t;
    }();
    return text.c_str();
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") arg = "--help";
        std::string name = arg, value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // Points into the static table, so it stays valid after the search.
        const Option* option = nullptr;
        for (const Option& candidate : Table())
            if (name == candidate.name) option = &candidate;
        if (!option) {
            error = "unknown option: " + arg;
            return std::nullopt;
        }
        // Tests the '=' rather than the value, so "--bot=" is refused just like "--bot=1".
        if (!option->value && inlineValue) {
            error = name + " takes no value";
            return std::nullopt;
        }
        if (option->value && !inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value: " + option->name + " " + option->value;
                return std::nullopt;
            }
            // Advancing i keeps the loop from reading the value as the next option.
            value = argv[++i];
        }
        // Options apply in command-line order, so a repeated one overwrites its earlier value.
        if (!option->apply(o, value, error)) return std::nullopt;
    }
    return o;
}
