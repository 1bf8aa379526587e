// The matchmaking screen on a small hand-made screen: slots filling on real time while the world
// stands still, then the match's time running.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/match/MatchManager.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Make builds the manager with a root panel, a counter, one slot as a pattern and twelve pictures,
// steps a frame so that the manager can prepare itself, and then stops the time scale. The tests
// call FindMatch and step short frames, watching the counter and the slots until the root closes
// and the time scale is back at 1.
class MatchmakingTest : public testing_support::WorldTest {
protected:
    void SetUp() override { RegisterAllComponents(); }
    // The time scale is global and Make leaves it at 0. Restoring it here works even when an
    // assertion ends a test early, so a later test does not start with its time stopped.
    void TearDown() override { Time::SetTimeScale(1); }
    MatchManager* Make(int slots) {
        // Twelve pictures for at most ten slots, so that every slot can have a different one.
        for (int i = 0; i < 12; ++i) {
            pictures.push_back(std::make_unique<Sprite>());
            pictures.back()->name = "avatar" + std::to_string(i);
        }
        Object* host = Object::Create("MatchManager");
        Object* root = Object::Create("Root");
        root->AddComponent<ui::RectTransform>();
        counter = Object::Create("Counter", root)->AddComponent<ui::Text>();
        auto* holder = Object::Create("Slots", root)->AddComponent<ui::RectTransform>();
        Object* slot = Object::Create("Slot", root);
        slot->SetActive(false);
        auto* item = slot->AddComponent<MatchItem>();
        item->avatarRender = Object::Create("Avatar", slot)->AddComponent<ui::Image>();
        auto* m = host->AddComponent<MatchManager>();
        m->numberOfPlayers = slots;
        m->currentPlayerText = counter;
        m->root = root;
        m->matchItemHolder = holder;
        m->matchItem = item;
        for (auto& p : pictures)
            m->avatars.push_back(p.get());
        // The manager gets its fields only after it was added, so it needs this frame to build its
        // slots and hide the root. Both are expected to be done before FindMatch is called.
        Step();
        Time::SetTimeScale(0); // as the shop leaves it
        return m;
    }
    std::vector<std::unique_ptr<Sprite>> pictures;
    ui::Text* counter = nullptr;
};

TEST_F(MatchmakingTest, SlotsFillOneByOneUpToNOfNWhileTheWorldStandsStill) {
    Random::InitState(7);
    MatchManager* m = Make(10);
    EXPECT_FALSE(m->root->activeSelf()) << "hidden from the start";
    ASSERT_EQ(m->matchItems().size(), 10u);
    std::set<Sprite*> distinct;
    for (auto& slot : m->matchItems()) {
        distinct.insert(slot->avatar());
        EXPECT_FALSE(slot->avatarRender->object().activeSelf());
    }
    EXPECT_EQ(distinct.size(), 10u) << "every slot a different picture";

    m->FindMatch();
    EXPECT_TRUE(m->root->activeSelf());
    EXPECT_EQ(counter->text, "0/10");
    std::string last = counter->text;
    int frames = 0, highest = 0;
    const double start = Time::realtimeSinceStartup();
    // The limit of 600 frames is 5 s at 1/120 s each, well beyond the longest run allowed below,
    // so a screen that never closes fails the test instead of hanging it.
    while (m->root->activeSelf() && frames < 600) {
        EXPECT_EQ(Time::timeScale(), 0.f) << "frame " << frames;
        // Read before the step: when a step closes the screen the loop ends, and this still holds
        // the last count seen while it was open.
        last = counter->text;
        const int filled = std::stoi(last.substr(0, last.find('/')));
        // The count may stay the same for several frames, as one wait can span many of them, but
        // it must not fall.
        EXPECT_GE(filled, highest);
        EXPECT_LE(filled, 10);
        int shown = 0;
        for (auto& slot : m->matchItems())
            shown += slot->avatarRender->object().activeSelf();
        EXPECT_EQ(shown, filled);
        highest = filled;
        Step(1, 1.f / 120);
        ++frames;
    }
    const double took = Time::realtimeSinceStartup() - start;
    EXPECT_EQ(last, "10/10") << "the last count before closing";
    EXPECT_FALSE(m->root->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f);
    // Eleven waits of 0.02 to 0.1 s each (one frame of slack per wait).
    EXPECT_GE(took, 11 * 0.02);
    // The limits come to 0.22 s and about 1.19 s. A wait can end only on a frame, so each may
    // overrun by up to 1/120 s; the last term absorbs rounding.
    EXPECT_LE(took, 11 * (0.1 + 1.0 / 120) + 1e-6);
}

TEST_F(MatchmakingTest, NoSlotsShowsZeroOfZeroAndClosesAfterOneWait) {
    MatchManager* m = Make(0);
    m->FindMatch();
    EXPECT_EQ(counter->text, "0/0");
    Step(1, 1.f / 120);
    // One frame is about 0.008 s, less than the shortest wait of 0.02 s, so the screen has to be
    // open still. The 13 frames after it bring the total to about 0.117 s.
    EXPECT_TRUE(m->root->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
    Step(13, 1.f / 120); // past the longest wait
    EXPECT_FALSE(m->root->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(counter->text, "0/0");
}

} // namespace
