/*
 * Checks what copying an object tree does to the references held in it, and how templates differ
 * from live objects. Linker has reflected fields of several reference kinds plus one that Fields
 * leaves out, so a copy can be compared with its source field by field. The first test copies a
 * live tree directly, the second goes through a builder registered with Prefabs.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Reflection.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Linker : public Behaviour {
    ENGINE_COMPONENT(Linker)
public:
    Ref<Object> inside;
    Ref<Object> outside;
    Ref<Linker> peer;
    std::vector<Ref<Transform>> bones;
    float speed = 0;
    int notReflected = 0;
    template <class V>
    void Fields(V& v) {
        v("inside", inside);
        v("outside", outside);
        v("peer", peer);
        v("bones", bones);
        v("speed", speed);
    }
};
ENGINE_DEFINE_COMPONENT(Linker)

using InstantiateTest = testing_support::WorldTest;

TEST_F(InstantiateTest, RefsInsideTheCopyPointAtTheCopiesAndOutsideRefsStay) {
    Object* external = Object::Create("external");
    Object* root = Object::Create("root");
    Object* child = Object::Create("child", root);
    child->transform().SetLocalPosition({1, 2, 3});
    Linker* a = root->AddComponent<Linker>();
    Linker* b = child->AddComponent<Linker>();
    a->inside = child;
    a->outside = external;
    a->peer = b;
    // One bone lies inside the copied tree and one outside, so within a single list element 0 must
    // be redirected to the copy while element 1 stays as it is.
    a->bones = {&child->transform(), &external->transform()};
    a->speed = 4.5f;
    a->notReflected = 7;

    Object* copy = Object::Instantiate(*root);
    Linker* ca = copy->GetComponent<Linker>();
    Object* cchild = copy->FindChild("child");
    ASSERT_NE(cchild, nullptr);
    EXPECT_EQ(copy->name, "root(Clone)");
    EXPECT_EQ(ca->inside.get(), cchild);
    EXPECT_EQ(ca->outside.get(), external);
    EXPECT_EQ(ca->peer.get(), cchild->GetComponent<Linker>());
    EXPECT_EQ(ca->bones[0].get(), &cchild->transform());
    EXPECT_EQ(ca->bones[1].get(), &external->transform());
    EXPECT_EQ(ca->speed, 4.5f);
    EXPECT_EQ(ca->notReflected, 0) << "only reflected fields are copied";
    EXPECT_EQ(cchild->transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(InstantiateTest, TemplatesNeverRunAndTheirCopiesAwakeAtOnce) {
    Prefabs::RegisterBuilder("LinkerTemplate", [] {
        Object* r = Prefabs::CreateTemplateRoot("LinkerTemplate");
        r->AddComponent<Linker>();
        return r;
    });
    Object* tpl = Prefabs::Get("LinkerTemplate");
    ASSERT_NE(tpl, nullptr);
    // AddComponent on an ordinary active object wakes the component at once; on a template root it
    // must not.
    EXPECT_FALSE(tpl->GetComponent<Linker>()->awoken());
    Object* live = Prefabs::Instantiate("LinkerTemplate");
    EXPECT_TRUE(live->GetComponent<Linker>()->awoken());
    // A prefab instance keeps the template's name, without the "(Clone)" that Object::Instantiate
    // appended above.
    EXPECT_EQ(live->name, "LinkerTemplate");
}

} // namespace
