/*
 * Checks how scenes are loaded from JSON and what becomes of the objects already there. The
 * fixture makes a temporary directory the assets directory, so a test writes a file under scenes/
 * and loads it by its bare name. LoadSceneNow loads at once and reports failure through its result
 * and an error text, while LoadScene leaves the switch to the end of the frame. Holder supplies
 * fields of several kinds to fill, and Persistent takes its object out of the scene while the
 * scene is still waking.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Paths.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Holder : public Behaviour {
    ENGINE_COMPONENT(Holder)
public:
    int count = 0;
    float speed = 1;
    Ref<Object> other;
    Color tint;
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("speed", speed);
        v("other", other);
        v("tint", tint);
    }
};
ENGINE_DEFINE_COMPONENT(Holder)

// Moves its object to the persistent scene as it wakes, as persistent managers do.
class Persistent : public Behaviour {
    ENGINE_COMPONENT(Persistent)
public:
    template <class V>
    void Fields(V&) {}
    void Awake() override { Object::DontDestroyOnLoad(&object()); }
};
ENGINE_DEFINE_COMPONENT(Persistent)

class SceneLoadTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir dir;
    // Initialised when the fixture is constructed, before SetUp changes the setting, so TearDown
    // can put the former directory back for later tests.
    std::string oldAssets = AssetsDir();
    void SetUp() override {
        RegisterComponent<Holder>();
        RegisterComponent<Persistent>();
        SetAssetsDir(dir.str());
    }
    void TearDown() override { SetAssetsDir(oldAssets); }
};

TEST_F(SceneLoadTest, ObjectsComponentsFieldsAndReferencesLoadFromJson) {
    // Root refers to id 2 before the file lists that object, so references can be resolved only
    // once all objects exist.
    dir.Write("scenes/Arena.json", R"({"objects": [
        {"id": 1, "name": "Root", "position": [1, 0, 0], "components": [
            {"type": "Holder", "fields": {"count": 3, "speed": 2.5, "other": 2, "tint": "#ff000080"}}]},
        {"id": 2, "name": "Child", "parent": 1, "tag": "Ground", "layer": 9, "position": [0, 1, 0]}
    ]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Arena"));
    Object* root = SceneManager::GetActiveScene().FindRoot("Root");
    ASSERT_NE(root, nullptr);
    auto* h = root->GetComponent<Holder>();
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    ASSERT_TRUE(h->other);
    EXPECT_EQ(h->other->name, "Child");
    EXPECT_EQ(h->other->tag, "Ground");
    EXPECT_EQ(h->other->layer, 9);
    // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(h->tint.a, 128 / 255.f, 1e-6);
    // Positions in the file are relative to the parent: (0, 1, 0) under a root at (1, 0, 0) gives
    // (1, 1, 0) in the world.
    EXPECT_EQ(h->other->transform().position(), Vec3(1, 1, 0));
}

TEST_F(SceneLoadTest, BadScenesFailWithTheFileObjectComponentAndFieldNamedAndKeepTheCurrentScene) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "object 'A', component 'Nope': unknown component type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"cont": 1}}]}]})",
         "field 'cont': unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "3"}}]}]})",
         "field 'count': expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"other": 9}}]}]})",
         "field 'other': no object with id 9"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "layer must be 0 to 31"},
        {R"({"objects": [)", "not valid JSON"},
    };
    // Stands for the current scene: it must still be found after each failed load, so a load may
    // not clear anything before the new file has proved good.
    Object::Create("Survivor");
    for (auto& c : cases) {
        // The same name is rewritten for each case, so a load has to read the file afresh and not
        // reuse an earlier result.
        dir.Write("scenes/Bad.json", c.json);
        std::string error;
        testing_support::LogCapture log;
        EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", &error));
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(SceneManager::GetActiveScene().FindRoot("Survivor"), nullptr);
    }
}

TEST_F(SceneLoadTest, UnknownSceneNamesAndPathLikeNamesAreRefused) {
    for (const char* name : {"Missing", "../scenes/Arena", ""})
        EXPECT_FALSE(SceneManager::Exists(name)) << name;
    std::string error;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Missing", &error));
    EXPECT_NE(error.find("Unknown scene 'Missing'"), std::string::npos);
}

TEST_F(SceneLoadTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    dir.Write("scenes/Next.json", R"({"objects": [{"name": "Fresh"}]})");
    Object* keep = Object::Create("Keep");
    Object::DontDestroyOnLoad(keep);
    // Held through a Ref because the object is destroyed by the load and the handle then reads
    // null; keep can stay a plain pointer, as its object survives.
    Ref<Object> gone(Object::Create("Gone"));
    SceneManager::LoadScene("Next");
    // LoadScene has only noted the request so far; the old scene lives on until the frame ends.
    EXPECT_TRUE(gone);
    Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
    EXPECT_NE(SceneManager::GetActiveScene().FindRoot("Fresh"), nullptr);
    EXPECT_TRUE(keep->activeInHierarchy());
}

TEST_F(SceneLoadTest, ARootThatMovesItselfToThePersistentSceneLeavesTheNextRootActive) {
    // Waking Managers removes it from the scene's roots while those roots are being activated.
    // Camera moves up into its place, and a plain walk by index would step over it, so both Camera
    // and Last are checked.
    dir.Write("scenes/Managed.json",
              R"({"objects": [{"name": "Managers", "components": [{"type": "Persistent"}]},
        {"name": "Camera", "components": [{"type": "Holder"}]}, {"name": "Last"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Managed"));
    Object* camera = SceneManager::GetActiveScene().FindRoot("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->activeInHierarchy());
    EXPECT_TRUE(camera->GetComponent<Holder>()->awoken());
    EXPECT_TRUE(SceneManager::GetActiveScene().FindRoot("Last")->activeInHierarchy());
    // It now belongs to the persistent scene, so the active scene no longer lists it.
    EXPECT_EQ(SceneManager::GetActiveScene().FindRoot("Managers"), nullptr);
}

} // namespace
