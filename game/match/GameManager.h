#pragma once
// The match controller: which fighters are still in the match and which took part, the outcome
// at each departure, the end-of-match step one real second later, and the crown.
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "vesk/core/Singleton.h"

class Interactive;

class GameManager : public Vesk::Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
public:
    /// Fighters still in the match, in registration order.
    std::vector<engine::Ref<Interactive>> fighters;
    /// Every fighter that registered in this match, in registration order; never shrinks.
    std::vector<engine::Ref<Interactive>> scores;
    /// The fighter that last received the crown (kept across scene loads).
    inline static engine::Ref<Interactive> bestPlayer;

    void RegisterToFight(Interactive* self);
    void UnRegisterToFight(Interactive* self);
    void CheckWinOfLose(Interactive* self);
    void UpdateRank();
    static std::vector<int> RandomNoRepeat(const std::vector<int>& inputs);
    void StartGame() {}
    void FinishGame() {}

    enum class Outcome { Open, Victory, Loss };
    /// The outcome once decided (a decided match stays decided).
    Outcome outcome() const { return outcome_; }
    bool decided() const { return outcome_ != Outcome::Open; }

private:
    void EndOfMatch();
    Outcome outcome_ = Outcome::Open;
};
