#pragma once
// A computer-controlled fighter: registers with the match, pauses and resumes its brain around
// knock-downs, hides its name tag while down, and keeps its root body kinematic while upright
// (the navigation agent moves it).
#include "game/fighters/Interactive.h"

class Enemy;
class Identity;

class EnemyInteractive : public Interactive {
    ENGINE_COMPONENT(EnemyInteractive)
public:
    engine::Routine StartRoutine() override;
    void OnBeingAttack() override;
    void OnGroundEntered() override;
    void SetGroundMass() override;

    Identity* identity() const { return identity_.get(); }
    void SetIdentity(Identity* i);

    template <class V>
    void Fields(V& v) {
        Interactive::Fields(v);
    }

private:
    engine::Ref<Enemy> enemy;
    engine::Ref<Identity> identity_;
};
