/*
 * Builds a copy of an object tree while the World's constructing count holds back activation.
 * CopyStructure makes the objects and components and records old-to-new pairs in the context;
 * Clone then copies the fields, places the root and activates it. Awake and OnEnable therefore
 * meet a finished copy.
 */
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

Object* CopyStructure(const Object& src, Object* parent, CloneContext& ctx, std::vector<Pending>& comps,
                      bool isRoot) {
    Object* o = Object::Create(isRoot ? src.name + "(Clone)" : src.name, parent);
    o->tag = src.tag;
    o->layer = src.layer;
    o->SetActive(src.activeSelf());
    o->transform().SetLocalPosition(src.transform().localPosition());
    o->transform().SetLocalRotation(src.transform().localRotation());
    o->transform().SetLocalScale(src.transform().localScale());
    ctx.objects[&src] = o;
    for (auto& c : src.components()) {
        // A component queued for destruction gets neither a copy nor a map entry.
        if (c->destroyQueued()) continue;
        Component* copy = o->AddComponentOfType(c->componentType());
        copy->SetEnabled(c->enabled());
        ctx.components[c.get()] = copy;
        comps.push_back({copy, c.get()});
    }
    for (auto& ch : src.children())
        CopyStructure(*ch, o, ctx, comps, false);
    return o;
}

} // namespace

Object* Cloner::Clone(const Object& original, Object* parent, const Vec3* position, const Quat* rotation) {
    World& w = World::current();
    ++w.constructing;
    CloneContext ctx;
    std::vector<Pending> comps;
    // Roots of a copy go where Object::Create puts them: the scene being built, or the active one.
    Object* root = CopyStructure(original, parent, ctx, comps, true);
    // Fields wait for the complete map: a component on the first child may refer to the second
    // child, which is copied later.
    for (auto& p : comps)
        p.dst->componentType().Copy(*p.dst, *p.src, ctx);
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    --w.constructing;
    // Does nothing yet if an outer construction still keeps the count above zero.
    root->UpdateActiveState();
    return root;
}

} // namespace engine
