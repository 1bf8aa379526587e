/*
 * Compares four kinds of singleton: one that lives with its scene, one that outlasts scene loads,
 * one created on first use and one loaded from an asset file. Small test types stand in for real
 * managers, and scenes and assets are written to a temporary folder. Instances are reached through
 * the class, so the tests look at when that access is empty, when it is filled and when it keeps
 * its first object.
 */
#include <gtest/gtest.h>

#include "engine/core/Paths.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "vesk/core/ManagerSingleton.h"
#include "vesk/core/ScriptableSingleton.h"
#include "vesk/core/Scripton.h"
#include "vesk/core/Singleton.h"

using namespace engine;

namespace {

class Hud : public Vesk::Singleton<Hud> {
    ENGINE_COMPONENT(Hud)
};
ENGINE_DEFINE_COMPONENT(Hud)

class Keeper : public Vesk::ManagerSingleton<Keeper> {
    ENGINE_COMPONENT(Keeper)
public:
    int afterBase = 0;
    void Awake() override {
        // The base call settles whether this copy stays. A copy that is to be destroyed still
        // returns from it normally, so code placed after it must cope with running on a duplicate.
        ManagerSingleton::Awake();
        ++afterBase; // runs even on the copy that destroys itself
    }
};
ENGINE_DEFINE_COMPONENT(Keeper)

class Relay : public Vesk::Scripton<Relay> {
    ENGINE_COMPONENT(Relay)
};
ENGINE_DEFINE_COMPONENT(Relay)

class Tuning : public Vesk::ScriptableSingleton<Tuning> {
    ENGINE_ASSET(Tuning)
public:
    float speed = 1;
    int initialized = 0;
    void OnInitialized() override {
        ScriptableSingleton::OnInitialized();
        ++initialized;
    }
    // Links the JSON key to the member. The initialized counter is not listed, so loading an asset
    // leaves it alone.
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
    }
};
ENGINE_DEFINE_ASSET(Tuning)

class SingletonTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir dir;
    std::string oldAssets = AssetsDir();
    void SetUp() override {
        // Hud and Keeper are named as types in the scene files below, so both are registered
        // before a scene is loaded.
        RegisterComponent<Hud>();
        RegisterComponent<Keeper>();
        SetAssetsDir(dir.str());
        dir.Write("scenes/WithKeeper.json",
                  R"({"objects": [{"name": "K", "components": [{"type": "Keeper"}]}]})");
        dir.Write("scenes/WithHud.json", R"({"objects": [{"name": "H", "components": [{"type": "Hud"}]}]})");
    }
    void TearDown() override { SetAssetsDir(oldAssets); }
};

TEST_F(SingletonTest, TheFirstPersistentManagerStaysAcrossSceneLoadsAndLaterCopiesDestroyThemselves) {
    Object* first = Object::Create("first");
    Keeper* k1 = first->AddComponent<Keeper>();
    Keeper* k2 = Object::Create("second")->AddComponent<Keeper>();
    // Taken while the object still exists; it turns empty once the object is destroyed, whereas k2
    // itself must not be used after that.
    Ref<Object> second(&k2->object());
    EXPECT_EQ(Keeper::instance.get(), k1);
    EXPECT_EQ(k2->afterBase, 1);
    // The second copy is still readable above and is gone after this frame.
    Step();
    EXPECT_FALSE(second);
    // This scene brings a third Keeper, which has to give way to the first one as well.
    ASSERT_TRUE(SceneManager::LoadSceneNow("WithKeeper"));
    Step();
    EXPECT_EQ(Keeper::instance.get(), k1);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(SceneManager::GetActiveScene().roots().size(), 0u) << "the scene's own copy destroyed itself";
}

TEST_F(SingletonTest, ASceneSingletonIsAbsentAfterItsSceneIsGoneUntilTheNextOneIsCreated) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("WithHud"));
    Hud* old = Hud::instance.get();
    ASSERT_NE(old, nullptr);
    SceneManager::LoadSceneNow("WithKeeper");
    // The other scene has no Hud, so the access must read as empty and not keep pointing at the
    // destroyed one.
    EXPECT_FALSE(Hud::instance);
    SceneManager::LoadSceneNow("WithHud");
    EXPECT_TRUE(Hud::instance);
}

TEST_F(SingletonTest, ScriptonIsCreatedOnFirstUseOnItsOwnObjectAndInitLogsOnce) {
    testing_support::LogCapture log;
    // The first Init creates the object and logs; the second must do neither, as the single log
    // line and the single persistent root show.
    Vesk::Scripton<Relay>::Init();
    Vesk::Scripton<Relay>::Init();
    EXPECT_EQ(log.Count("<color=#0000ffff>----------Relay---------- Initialized.</color>"), 1);
    EXPECT_EQ(Relay::instance().object().name, "----------Relay----------");
    EXPECT_EQ(world.persistentScene().roots().size(), 1u);
}

TEST_F(SingletonTest, AssetSingletonLoadsByShortNameAndInitRunsOnce) {
    // A failed load is not remembered, so writing the file later is enough for the next access to
    // succeed.
    EXPECT_EQ(Tuning::instance(), nullptr) << "missing asset: empty";
    dir.Write("resources/Tuning.json", R"({"speed": 3.5})");
    ASSERT_NE(Tuning::instance(), nullptr) << "tried again on the next access";
    EXPECT_EQ(Tuning::instance()->speed, 3.5f);
    EXPECT_EQ(Tuning::instance()->initialized, 0) << "instance does not initialise";
    testing_support::LogCapture log;
    Tuning::Init();
    Tuning::Init();
    // OnInitialized ran once for two Init calls; merely reading the instance had left the counter
    // at 0.
    EXPECT_EQ(Tuning::instance()->initialized, 1);
    EXPECT_TRUE(log.Contains("<color=#0000ffff>----------Tuning---------- Initialized</color>"));
    // The type name gives the resource name, and with it the file Tuning.json.
    EXPECT_EQ(Tuning::resourceName(), "Tuning");
}

TEST_F(SingletonTest, AMalformedAssetIsAnErrorNamingTheFileAndField) {
    dir.Write("resources/Tuning.json", R"({"speed": "fast"})");
    testing_support::LogCapture log;
    // A value of the wrong type gives a null instance and a log entry, not a half-filled asset.
    EXPECT_EQ(Tuning::instance(), nullptr);
    EXPECT_TRUE(log.Contains("Tuning.json: object 'Tuning', field 'speed': expected a number"));
}

} // namespace
