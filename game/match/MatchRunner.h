#pragma once
// Plays one match of a loaded match scene to its end with the bot at the player's controls, as fast
// as the CPU allows: for the headless program, tests and benchmarks.
#include <string>
#include <vector>

struct MatchRow {
    std::string name;
    int score = 0;
    int kills = 0;
    bool player = false;
};

struct MatchResult {
    std::string scene;
    std::string outcome; // "won", "lost" or "timeout"
    double gameSeconds = 0;
    long frames = 0;
    int coins = 0;               // what the player earned
    std::vector<MatchRow> table; // the final order of the scoring: best score first
};

class MatchRunner {
public:
    static constexpr double kTimeoutSeconds = 300;
    /// Loads `scene`, puts the bot in charge and runs frames until the match is scored or
    /// `timeoutSeconds` of game time have passed. False (nothing played) for an unknown scene.
    static bool Play(const std::string& scene, MatchResult& result, double timeoutSeconds = kTimeoutSeconds);
    /// Picks the next arena like the HUD does: any of "Game_0".."Game_3" but the one played last.
    static std::string NextArena(int& lastLevel);
};
