#include "engine/core/ChildComponentCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Reflection.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

struct Tag : Component {
    ENGINE_COMPONENT(Tag)
};
ENGINE_DEFINE_COMPONENT(Tag)

// owner > first (Tag), second (Tag); away is an object outside owner's hierarchy.
struct Rig {
    Rig() {
        owner = Object::Create("Owner");
        first = Object::Create("First", owner);
        second = Object::Create("Second", owner);
        away = Object::Create("Away");
        firstTag = first->AddComponent<Tag>();
        secondTag = second->AddComponent<Tag>();
    }
    Object *owner, *first, *second, *away;
    Tag *firstTag, *secondTag;
};

class ChildComponentCacheTest : public testing_support::WorldTest, public Rig {};

} // namespace

// Each change that can end the remembered answer's validity, made after the cache has answered
// (and answered again, so that its fast path is in use): the next answer is what a fresh search
// gives. An object queued for destruction keeps its components findable until the frame ends.
TEST(ChildComponentCache, EachChangeToTheAnswerOrItsObjectIsFollowed) {
    struct Case {
        std::string name;
        std::function<void(Rig&)> change;
        bool endFrame;   // let the frame end (destruction happens there)
        bool firstStays; // a fresh search still finds the first
    };
    const Case cases[] = {
        {"deactivated", [](auto& t) { t.first->SetActive(false); }, false, false},
        {"moved out", [](auto& t) { t.first->SetParent(t.away); }, false, false},
        {"object queued for destruction", [](auto& t) { Object::Destroy(t.first); }, false, true},
        {"object destroyed", [](auto& t) { Object::Destroy(t.first); }, true, false},
        {"component queued for destruction", [](auto& t) { Object::Destroy(t.firstTag); }, false, false},
        {"component destroyed", [](auto& t) { Object::Destroy(t.firstTag); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Rig t;
        ChildComponentCache<Tag> cache;
        ASSERT_EQ(cache.Get(*t.owner), t.firstTag);
        ASSERT_EQ(cache.Get(*t.owner), t.firstTag);
        c.change(t);
        if (c.endFrame) world.RunFrames(1, 1.f / 60.f);
        Tag* fresh = t.owner->GetComponentInChildren<Tag>();
        EXPECT_EQ(fresh, c.firstStays ? t.firstTag : t.secondTag);
        EXPECT_EQ(cache.Get(*t.owner), fresh);
        EXPECT_EQ(cache.Get(*t.owner), fresh);
    }
}

TEST_F(ChildComponentCacheTest, FollowsTheOwnerTheInactiveFlagAndComponentsThatAppear) {
    ChildComponentCache<Tag> cache;
    Object* other = Object::Create("Other");
    EXPECT_EQ(cache.Get(*other), nullptr);
    EXPECT_EQ(cache.Get(*other), nullptr);
    Tag* late = other->AddComponent<Tag>();
    EXPECT_EQ(cache.Get(*other), late);
    EXPECT_EQ(cache.Get(*owner), firstTag); // another owner: looked up again

    first->SetActive(false);
    EXPECT_EQ(cache.Get(*owner), secondTag);
    EXPECT_EQ(cache.Get(*owner, true), secondTag); // still valid, inactive ones included
    second->SetActive(false);
    EXPECT_EQ(cache.Get(*owner, true), secondTag);
    EXPECT_EQ(cache.Get(*owner), nullptr); // nothing active any more
    first->SetActive(true);
    EXPECT_EQ(cache.Get(*owner), firstTag);
}

// Changes elsewhere in the scene leave the owner's answer standing (its subtree stamp says so);
// each change deep under the owner (two levels down, or an ancestor of the owner) is still
// followed, whether the answer was a component or none.
TEST(ChildComponentCache, ChangesUnderTheOwnerAreFollowedWhileOthersChangeElsewhere) {
    // top > owner > mid > deep (Tag), owner > other (Tag, found when deep is not); loose (Tag) and
    // elsewhere lie outside.
    struct Deep {
        Deep() {
            top = Object::Create("Top");
            owner = Object::Create("Owner", top);
            mid = Object::Create("Mid", owner);
            deep = Object::Create("Deep", mid);
            other = Object::Create("Other", owner);
            loose = Object::Create("Loose");
            elsewhere = Object::Create("Elsewhere");
            deepTag = deep->AddComponent<Tag>();
            otherTag = other->AddComponent<Tag>();
            looseTag = loose->AddComponent<Tag>();
        }
        Object *top, *owner, *mid, *deep, *other, *loose, *elsewhere;
        Tag *deepTag, *otherTag, *looseTag;
    };
    struct Case {
        std::string name;
        std::function<void(Deep&)> before; // sets up the answer before the cache is asked
        std::function<void(Deep&)> change;
        bool endFrame;
    };
    const auto none = [](Deep&) {};
    const auto noOther = [](Deep& t) { Object::Destroy(t.otherTag); };
    const auto noTags = [](Deep& t) {
        Object::Destroy(t.deepTag);
        Object::Destroy(t.otherTag);
    };
    const Case cases[] = {
        {"deep deactivated", none, [](auto& t) { t.deep->SetActive(false); }, false},
        {"mid deactivated", none, [](auto& t) { t.mid->SetActive(false); }, false},
        {"top deactivated", none, [](auto& t) { t.top->SetActive(false); }, false},
        {"deep moved out", none, [](auto& t) { t.deep->SetParent(t.elsewhere); }, false},
        {"mid moved out", none, [](auto& t) { t.mid->SetParent(nullptr); }, false},
        {"deep destroyed", none, [](auto& t) { Object::Destroy(t.deep); }, true},
        {"deep destroyed at once", none, [](auto& t) { Object::DestroyImmediate(t.deep); }, false},
        {"deep's component destroyed", none, [](auto& t) { Object::Destroy(t.deepTag); }, false},
        {"deep reactivated",
         [noOther](auto& t) {
             noOther(t);
             t.deep->SetActive(false);
         },
         [](auto& t) { t.deep->SetActive(true); }, false},
        {"a component moved in", noTags, [](auto& t) { t.loose->SetParent(t.mid); }, false},
        {"a component added deep", noTags, [](Deep& t) { t.deep->AddComponent<Tag>(); }, false},
        {"an object made deep", noTags, [](Deep& t) { Object::Create("New", t.deep)->AddComponent<Tag>(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Deep t;
        c.before(t);
        world.RunFrames(1, 1.f / 60.f);
        ChildComponentCache<Tag> cache;
        for (bool inactiveToo : {false, true}) {
            SCOPED_TRACE(inactiveToo ? "inactive included" : "active only");
            ASSERT_EQ(cache.Get(*t.owner, inactiveToo), t.owner->GetComponentInChildren<Tag>(inactiveToo));
        }
        // Elsewhere changes: the answer stands, read from the cache.
        t.elsewhere->SetActive(false);
        Object::Create("Unrelated")->AddComponent<Tag>();
        ASSERT_EQ(cache.Get(*t.owner), t.owner->GetComponentInChildren<Tag>());
        c.change(t);
        if (c.endFrame) world.RunFrames(1, 1.f / 60.f);
        const Tag* fresh = t.owner->GetComponentInChildren<Tag>();
        EXPECT_EQ(cache.Get(*t.owner), fresh);
        EXPECT_EQ(cache.Get(*t.owner), fresh);
    }
}
