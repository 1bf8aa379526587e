/*
 * Asks whether the pointer is over the UI, first for a given point and then for the position known
 * from input. Graphics that do not take the pointer must not count.
 */
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "vesk/core/Bool.h"

#include <gtest/gtest.h>

using engine::ui::EventSystem;
using Vesk::Bool;

namespace {

class PointerOverUi : public ui_test::UiTest {};

TEST_F(PointerOverUi, HitsOnlyWhereAUiElementTakesThePointer) {
    Element<engine::ui::Image>(nullptr, "Panel", {100, 100, 200, 80});
    auto* label = Element<engine::ui::Text>(nullptr, "Label", {600, 100, 200, 80});
    label->raycastTarget = false;
    Step();
    auto& es = EventSystem::Current();
    EXPECT_TRUE(Bool::IsPointerOverUIObject(es, {150, 120}));
    // One unit left of the panel, whose edge is at 100.
    EXPECT_FALSE(Bool::IsPointerOverUIObject(es, {99, 120}));
    EXPECT_FALSE(Bool::IsPointerOverUIObject(es, {650, 120})); // a graphic that ignores the pointer

    // The call without a point depends on the input state, so the move is posted and a frame is
    // run before asking.
    engine::Input::Post(engine::InputEvent::Mouse(engine::InputEvent::Type::MouseMove, 0, {150, 120}));
    Step();
    EXPECT_TRUE(Bool::IsPointerOverUIObject(es));
    engine::Input::Post(engine::InputEvent::Mouse(engine::InputEvent::Type::MouseMove, 0, {900, 600}));
    Step();
    EXPECT_FALSE(Bool::IsPointerOverUIObject(es));
}

} // namespace
