#pragma once
// Plays the game loop with bots at the controls, as fast as the CPU allows: ScreenBot goes through
// the policy screen, the shop, matchmaking and the result screen with pointer clicks, PlayerBot
// fights. For the headless program, tests and benchmarks.
#include <functional>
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
    int place = 0;               // the player's 1-based row in the table (0 without one)
    int coins = 0;               // what the player earned
    int spent = 0;               // coins spent in the shop before the match
    int balance = 0;             // the saved balance after the payout
    int character = 0;           // index of the character played
    std::vector<MatchRow> table; // the final order of the scoring: best score first
};

class MatchRunner {
public:
    static constexpr double kTimeoutSeconds = 300;
    /// Loads `startScene` ("Start", or a match scene to skip the policy screen) and plays `rounds`
    /// rounds of the loop, calling `onRound` as each match is scored (or times out after
    /// `timeoutSeconds` of game time; the runner then moves on itself). The bot stays on the last
    /// result screen. False when a scene does not load or the screens stop making progress.
    /// `onFrame`, when given, runs after every frame (tests look at the screens there).
    static bool PlayLoop(const std::string& startScene, int rounds,
                         const std::function<void(const MatchResult&)>& onRound,
                         double timeoutSeconds = kTimeoutSeconds, const std::function<void()>& onFrame = {});
    /// One match of `scene`, entered through its shop and matchmaking screen.
    static bool Play(const std::string& scene, MatchResult& result, double timeoutSeconds = kTimeoutSeconds);
    /// In a freshly loaded match scene: clicks through the shop with the character on show and waits
    /// out matchmaking, so that the fight runs. False if it does not start within `realSeconds`.
    static bool EnterMatch(double realSeconds = 30);
};
