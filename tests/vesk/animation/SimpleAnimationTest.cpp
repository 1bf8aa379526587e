// Flip-book animations on real time, and the press-and-hold button.
#include <gtest/gtest.h>

#include "engine/EngineRegistration.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "support/WorldFixture.h"
#include "vesk/VeskRegistration.h"
#include "vesk/animation/SimpleAnimation.h"
#include "vesk/ui/Button.h"

namespace {

using engine::Object;
using Vesk::ImageAnimation;

// Supplies four distinct sprites and a builder for image animations that records the frame shown
// at each completion.
class SimpleAnimationTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        engine::RegisterEngineComponents();
        Vesk::RegisterVeskComponents();
        for (int i = 0; i < 4; ++i) {
            // One pixel per texture, with red at 0, 60, 120 and 180, so the frames differ.
            auto tex = engine::Texture::Create(1, 1, std::vector<uint8_t>{uint8_t(i * 60), 0, 0, 255});
            auto sprite = engine::Sprite::FromTexture(tex);
            sprite->name = "Frame" + std::to_string(i); // assets are kept by name
            sprites.push_back(engine::Assets::Add(std::move(sprite)));
        }
    }

    /// An image animation of `frames` frames, enabled (and so started) on creation.
    ImageAnimation* Animation(int frames, bool loop, bool reverse, int frameRate = 10) {
        Object* o = Object::Create("Anim");
        // Kept inactive while it is set up. On an active object the animation would be enabled
        // before its frames, rate and flags were filled in.
        o->SetActive(false);
        o->AddComponent<engine::ui::Image>();
        auto* a = o->AddComponent<ImageAnimation>();
        a->frameRate = frameRate;
        a->Loop = loop;
        a->Reverse = reverse;
        // Takes the first sprites of the fixture, so frames may be at most 4.
        a->Frames.assign(sprites.begin(), sprites.begin() + frames);
        // The callback reads currentFrame when it runs, which shows whether completion comes
        // before or after the frame changes.
        a->OnComplete([this, a] { completions.push_back(a->currentFrame); });
        o->SetActive(true);
        return a;
    }

    // Plain pointers: ownership of the sprites was moved into Assets.
    std::vector<engine::Sprite*> sprites;
    std::vector<int> completions; // the frame at each completion call
};

TEST_F(SimpleAnimationTest, StepsFollowTheFrameRateOnRealTimeAlsoWhenTheGameIsPaused) {
    // The game clock stands still, so any step seen below must come from real time.
    engine::Time::SetTimeScale(0);
    ImageAnimation* a = Animation(4, true, false);
    int changes = 0, last = a->currentFrame;
    // At 10 frames per second, one second allows ten steps. Nine are accepted too, because
    // rounding in the summed frame times can push the last step past the end.
    for (int i = 0; i < 50; ++i) { // one second of 0.02 s frames
        Step(1, 0.02f);
        changes += a->currentFrame != last;
        last = a->currentFrame;
    }
    EXPECT_GE(changes, 9);
    EXPECT_LE(changes, 10) << "at most one step per 0.1 s";
    EXPECT_EQ(a->image()->sprite, sprites[size_t(a->currentFrame)]) << "the image shows the frame";
}

TEST_F(SimpleAnimationTest, FramesAndCompletionsInEachDirection) {
    // Without looping, the animation stays on its final frame, completes once and stops: frame 3
    // forwards, frame 0 in reverse. A forward loop completes on reaching frame 3 and again on
    // wrapping to 0. With a single looping frame every step is a completion.
    struct Case {
        const char* what;
        int frames;
        bool loop, reverse;
        int start;
        std::vector<int> shown;       // currentFrame after each step
        std::vector<int> completions; // frames at which the completion ran
        bool playingAfter;
    } cases[] = {
        {"forward once", 4, false, false, 0, {1, 2, 3, 3, 3}, {3}, false},
        {"forward loop", 4, true, false, 0, {1, 2, 3, 0, 1}, {3, 0}, true},
        {"reverse once", 4, false, true, 3, {2, 1, 0, 0, 0}, {0}, false},
        {"one frame", 1, true, false, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        completions.clear();
        ImageAnimation* a = Animation(c.frames, c.loop, c.reverse);
        EXPECT_EQ(a->currentFrame, c.start);
        EXPECT_TRUE(a->isPlaying);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // Slightly more than the 0.1 s a frame lasts, so each call makes exactly one step. The
            // excess over five calls is 0.025 s, too little for an extra one.
            Step(1, 0.105f);
            shown.push_back(a->currentFrame);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(a->isPlaying, c.playingAfter);
        Object::Destroy(&a->object());
        // Gives the destroyed object a frame to go, short enough not to matter to the animation
        // timing.
        Step(1, 0.001f);
    }
}

TEST_F(SimpleAnimationTest, AFrameRateOfZeroNeverStepsAndRestartCallsBack) {
    ImageAnimation* a = Animation(4, true, false, 0);
    // Two seconds of frames, enough for twenty steps at the usual rate of 10; a rate of 0 must
    // mean standing still.
    Step(20, 0.1f);
    EXPECT_EQ(a->currentFrame, 0);
    EXPECT_TRUE(completions.empty());
    int restarts = 0;
    a->OnRestart([&] { ++restarts; });
    a->frameRate = 10;
    // Moved off the first frame by hand, so that the return to 0 in Stop can be seen.
    a->currentFrame = 2;
    a->Stop();
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(a->currentFrame, 0);
    // Restart has to set a stopped animation playing again and run its callback once.
    a->Restart();
    EXPECT_TRUE(a->isPlaying);
    EXPECT_EQ(restarts, 1);
}

TEST_F(SimpleAnimationTest, SpriteAndTrailVariantsShowTheFrameOnTheirRenderer) {
    Object* o = Object::Create("Flip");
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    auto* s = o->AddComponent<Vesk::SpriteAnimation>();
    s->Frames = sprites;
    // Called directly, without running a frame: one move goes from frame 0 to frame 1, and the
    // renderer must show it at once.
    s->MoveNext();
    EXPECT_EQ(r->sprite, sprites[1]);
    Object* t = Object::Create("Trail");
    auto* trail = t->AddComponent<engine::TrailRenderer>();
    auto material = std::make_unique<engine::Material>(engine::Shading::Unlit);
    material->name = "TrailTest";
    // The trail has no sprite of its own; the animation shows a frame by setting the main texture
    // of the trail's material, so the trail needs a material first.
    trail->SetMaterial(engine::Assets::Add(std::move(material)));
    auto* ta = t->AddComponent<Vesk::TrailAnimation>();
    ta->Frames = sprites;
    ta->MoveNext();
    ASSERT_NE(trail->material(), nullptr);
    EXPECT_EQ(trail->material()->mainTexture, sprites[1]->texture);
}

TEST_F(SimpleAnimationTest, AHeldButtonHoversEveryFrameWhileThePointerIsOverIt) {
    Object* o = Object::Create("Hold");
    auto* b = o->AddComponent<Vesk::UI::Button>();
    int downs = 0, ups = 0, hovers = 0, clicks = 0;
    b->onPointerDown.Add([&] { ++downs; });
    b->onPointerUp.Add([&] { ++ups; });
    b->onPointerHover.Add([&] { ++hovers; });
    b->onClick.Add([&] { ++clicks; });
    // The handlers are called directly with a default event, so no pointer position or hit test
    // takes part.
    const engine::ui::PointerEventData e;
    // Hovering needs the pointer to be both inside and held down, so enter comes before down.
    b->OnPointerEnter(e);
    b->OnPointerDown(e);
    Step(3);
    EXPECT_EQ(hovers, 3) << "once per frame while held inside";
    // Leaving does not release the button. On coming back the hovering resumes without a second
    // press, which is why downs is still 1 at the end: 3 hovers before, 0 outside and 2 after make
    // 5.
    b->OnPointerExit(e);
    Step(3);
    EXPECT_EQ(hovers, 3) << "paused while the pointer is outside";
    b->OnPointerEnter(e);
    Step(2);
    EXPECT_EQ(hovers, 5) << "resumed inside";
    b->OnPointerUp(e);
    // The pointer is still inside after the release, so hovering must stop because of the release
    // alone. This is also why the state ends as Highlighted.
    Step(2);
    EXPECT_EQ(hovers, 5);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(b->isPointerDown);
    EXPECT_EQ(b->state(), engine::ui::Button::State::Highlighted) << "the base button's handling ran";
}

} // namespace
