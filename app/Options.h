#pragma once
// The command line of the brawl program.
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    std::string scene;      // --scene NAME
    long frames = -1;       // --frames N (-1: until the program ends by itself)
    long seed = 1;          // --seed N
    bool seedGiven = false; // --seed was on the command line
    int matches = 0;        // --matches K
    bool json = false;      // --json
    std::string dataDir;    // --data-dir DIR
    std::string screenshot; // --screenshot FILE
    bool help = false;
    bool bot = false;       // --bot: the bots go through the screens and play (window, screenshot)
    bool debugDraw = false; // --debug-draw: show the debug shapes from the start (F3 toggles them)
    int width = 1280;       // --size WxH: the window's or the screenshot's size in pixels
    int height = 720;
};

/// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
