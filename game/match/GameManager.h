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

    /// Whether the outcome of this match has been decided (a decided match stays decided).
    bool decided() const { return decided_; }

private:
    void EndOfMatch();
    bool decided_ = false;
};
