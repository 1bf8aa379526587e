#include "engine/core/Cloner.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Pending {
    Component* dst;
    const Component* src;
};

Object* CopyStructure(const Object& src, Object* parent, Scene* scene, CloneContext& ctx,
                      std::vector<Pending>& comps, bool isRoot) {
    Object* o = Object::Create(isRoot ? src.name + "(Clone)" : src.name, parent);
    if (!parent && scene && o->scene() != scene) {
        // Object::Create puts roots in the active scene; that is where clones go.
    }
    o->tag = src.tag;
    o->layer = src.layer;
    o->SetActive(src.activeSelf());
    o->transform().SetLocalPosition(src.transform().localPosition());
    o->transform().SetLocalRotation(src.transform().localRotation());
    o->transform().SetLocalScale(src.transform().localScale());
    ctx.objects[&src] = o;
    for (auto& c : src.components()) {
        if (c->destroyQueued()) continue;
        Component* copy = o->AddComponentOfType(c->componentType());
        copy->SetEnabled(c->enabled());
        ctx.components[c.get()] = copy;
        comps.push_back({copy, c.get()});
    }
    for (auto& ch : src.children())
        CopyStructure(*ch, o, scene, ctx, comps, false);
    return o;
}

} // namespace

Object* Cloner::Clone(const Object& original, Object* parent, const Vec3* position, const Quat* rotation) {
    World& w = World::current();
    ++w.constructing;
    CloneContext ctx;
    std::vector<Pending> comps;
    Object* root =
        CopyStructure(original, parent, parent ? parent->scene() : &w.activeScene(), ctx, comps, true);
    for (auto& p : comps)
        p.dst->componentType().Copy(*p.dst, *p.src, ctx);
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    --w.constructing;
    root->UpdateActiveState();
    return root;
}

} // namespace engine
