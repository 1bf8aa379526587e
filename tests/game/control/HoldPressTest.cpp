// The HUD's held action button sinks under the thumb and springs back on release.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "game/Registration.h"
#include "game/control/HoldPress.h"
#include "support/WorldFixture.h"
#include "vesk/ui/Button.h"

namespace {

class HoldPressTest : public testing_support::WorldTest {
protected:
    void SetUp() override { RegisterAllComponents(); }
};

TEST_F(HoldPressTest, AHeldButtonSinksAndComesBackWhenReleasedOrLeft) {
    engine::Object* o = engine::Object::Create("Action");
    auto* b = o->AddComponent<Vesk::UI::Button>();
    o->AddComponent<HoldPress>();
    // One default event serves for all the calls; the test depends on their order, not on the
    // event's contents.
    const engine::ui::PointerEventData e;
    b->OnPointerEnter(e);
    b->OnPointerDown(e);
    // The scale eases over several frames, so each phase gets 30 before it is compared within
    // 0.001.
    Step(30);
    EXPECT_NEAR(o->transform().localScale().x, 0.9f, 1e-3f) << "held over the button";
    b->OnPointerExit(e);
    Step(30);
    EXPECT_NEAR(o->transform().localScale().x, 1.f, 1e-3f) << "the pointer left it";
    // There is no second OnPointerDown: leaving the button does not end the press, so coming back
    // over it while still held sinks it again.
    b->OnPointerEnter(e);
    Step(30);
    EXPECT_NEAR(o->transform().localScale().x, 0.9f, 1e-3f);
    b->OnPointerUp(e);
    Step(30);
    EXPECT_NEAR(o->transform().localScale().x, 1.f, 1e-3f) << "released";
}

} // namespace
