/*
 * Turns a JSON object list into Objects and keeps a store of prefab templates in each World. Build
 * makes a single pass over the entries, resolving parents against the ids seen so far, and leaves
 * work that needs the complete id map to fixups run at the end. Prefabs::Get points the World's
 * creation scene at the template scene, runs a registered builder or feeds a JSON file through
 * Build, and caches the resulting root. Copies, both for "prefab" entries and for
 * Prefabs::Instantiate, are made from such a template with Object::Instantiate.
 */
#include "engine/core/SceneLoader.h"

#include <map>

#include "engine/core/Paths.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

std::vector<Object*> SceneLoader::Build(const Json& doc, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.Fail("expected an object with an \"objects\" array");
    std::map<long long, Object*> ids;
    // Answers null for an id not stored yet. It holds a reference to the local map, so the context
    // must not be used after Build returns.
    ctx.findObject = [&ids](long long id) -> Object* {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    };
    std::vector<Object*> roots;
    static const char* kKeys[] = {"id",       "name",     "parent", "tag",    "layer",     "active",
                                  "position", "rotation", "scale",  "prefab", "components"};
    int index = 0;
    for (const Json& e : doc["objects"]) {
        // This label identifies the entry in errors and names a newly created object. An entry
        // without a string name gets its position counted from 0, so the third one is "#2".
        ctx.object = e.is_object() && e.contains("name") && e["name"].is_string()
                         ? e["name"].get<std::string>()
                         : "#" + std::to_string(index);
        ctx.component.clear();
        ++index;
        if (!e.is_object()) ctx.Fail("expected an object entry");
        // A misspelt key is an error instead of being ignored; fieldPath is set first so that the
        // message can point at it.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
                ctx.fieldPath = {it.key()};
                ctx.Fail("unknown key");
            }
        // Returns false and leaves the value alone when the key is absent, so whatever the caller
        // put there beforehand acts as the default.
        auto read = [&](const char* key, auto& value) {
            if (!e.contains(key)) return false;
            ctx.fieldPath = {key};
            ReadValue(e[key], value, ctx);
            ctx.fieldPath.clear();
            return true;
        };
        long long parentId = 0;
        read("parent", parentId);
        Object* parent = nullptr;
        // 0 means a root. An entry's own id is stored further down, so an entry can name neither
        // itself nor a later one as its parent, which rules out cycles.
        if (parentId != 0) {
            parent = ctx.findObject(parentId);
            if (!parent) {
                ctx.fieldPath = {"parent"};
                ctx.Fail("no earlier object with id " + std::to_string(parentId));
            }
        }
        Object* o = nullptr;
        std::string prefab;
        if (read("prefab", prefab)) {
            ctx.fieldPath = {"prefab"};
            Object* tpl = ResolvePrefab(prefab, ctx);
            ctx.fieldPath.clear();
            // The copy takes the template's name here; a "name" key in the entry still overrides
            // it below.
            o = Object::Instantiate(*tpl, parent);
            o->name = tpl->name;
        } else {
            o = Object::Create(ctx.object, parent);
        }
        read("name", o->name);
        read("tag", o->tag);
        // Starts from the object's present layer, so a prefab copy keeps its own when the key is
        // absent. The range is checked on a local before anything is stored.
        if (int layer = o->layer; read("layer", layer)) {
            if (layer < 0 || layer > 31) {
                ctx.fieldPath = {"layer"};
                ctx.Fail("layer must be 0 to 31");
            }
            o->layer = layer;
        }
        bool active = true;
        if (read("active", active)) o->SetActive(active);
        // Both values are passed on only after a successful read, so an absent key leaves the pose
        // of a prefab copy as it was.
        Vec3 v;
        Quat q;
        if (read("position", v)) o->transform().SetLocalPosition(v);
        if (read("rotation", q)) o->transform().SetLocalRotation(q);
        if (read("scale", v)) o->transform().SetLocalScale(v);
        long long id = 0;
        // 0 is refused because "parent": 0 already means no parent. An object without an id is
        // still built, but no other entry can name it as its parent.
        if (read("id", id)) {
            if (ids.count(id) || id == 0) {
                ctx.fieldPath = {"id"};
                ctx.Fail("duplicate or zero id " + std::to_string(id));
            }
            ids[id] = o;
        }
        if (e.contains("components")) {
            if (!e["components"].is_array()) {
                ctx.fieldPath = {"components"};
                ctx.Fail("expected an array");
            }
            for (const Json& c : e["components"]) {
                ctx.fieldPath.clear();
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    ctx.Fail("component entry without a \"type\"");
                for (auto it = c.begin(); it != c.end(); ++it)
                    if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                        ctx.fieldPath = {it.key()};
                        ctx.Fail("unknown key in component entry");
                    }
                ctx.component = c["type"].get<std::string>();
                const ComponentType* type = ComponentType::Find(ctx.component);
                if (!type) ctx.Fail("unknown component type");
                Component* comp = nullptr;
                // A component the object already has, for example from its prefab, is loaded in
                // place instead of getting a second one of the same type.
                for (auto& existing : o->components())
                    if (&existing->componentType() == type) comp = existing.get();
                if (!comp) comp = o->AddComponentOfType(*type);
                if (c.contains("fields")) type->Load(*comp, c["fields"], ctx);
                if (c.contains("enabled")) {
                    bool en = true;
                    ctx.fieldPath = {"enabled"};
                    ReadValue(c["enabled"], en, ctx);
                    comp->SetEnabled(en);
                }
                ctx.fieldPath.clear();
            }
            ctx.component.clear();
        }
        if (!parent) roots.push_back(o);
    }
    // Run after the last entry, when the map holds every id, so a fixup can reach objects that
    // come later in the list than the one it belongs to.
    for (auto& fix : ctx.fixups)
        fix();
    return roots;
}

// --- Prefabs ------------------------------------------------------------------------------------

namespace {
// A static inside a function is built on first use, so builders can be registered while other
// statics are still being initialised. The table is shared by all Worlds.
std::map<std::string, std::function<Object*()>>& Builders() {
    static std::map<std::string, std::function<Object*()>> b;
    return b;
}
// A module, so each World has its own templates. An entry whose template was destroyed tests false
// in Get, which then builds it again.
struct PrefabCache : WorldModule {
    std::map<std::string, Ref<Object>> templates;
};
} // namespace

// A later registration under the same name replaces the earlier one, but a template already cached
// in a World stays in use there.
void Prefabs::RegisterBuilder(const std::string& name, std::function<Object*()> build) {
    Builders()[name] = std::move(build);
}
bool Prefabs::HasBuilder(const std::string& name) {
    return Builders().count(name) > 0;
}

Object* Prefabs::CreateTemplateRoot(const std::string& name) {
    World& w = World::current();
    Scene* prev = w.SetCreationScene(&w.templateScene());
    Object* o = Object::Create(name);
    w.SetCreationScene(prev);
    return o;
}

// Looks in the cache, then among the builders, then for a JSON file. On a missing file, bad JSON
// or a LoadError it returns null and, if asked, fills in the error.
Object* Prefabs::Get(const std::string& name, std::string* error) {
    World& w = World::current();
    auto& cache = w.module<PrefabCache>().templates;
    if (auto it = cache.find(name); it != cache.end() && it->second) return it->second.get();
    // The previous scene is saved and put back rather than assumed, so a Get made while a scene is
    // being built lets that build carry on in its own scene.
    Scene* prev = w.SetCreationScene(&w.templateScene());
    Object* root = nullptr;
    try {
        if (auto b = Builders().find(name); b != Builders().end()) {
            root = b->second();
        } else {
            const std::string file = AssetsDir() + "/prefabs/" + name + ".json";
            std::string text, err;
            if (!ReadTextFile(file, text, &err)) {
                if (error) *error = "no builder and no file " + file;
            } else {
                Json doc = Json::parse(text, nullptr, false);
                if (doc.is_discarded()) {
                    if (error) *error = file + ": not valid JSON";
                } else {
                    auto roots = SceneLoader::Build(doc, file);
                    // The cache holds one root per name. With two or more, all of them are
                    // destroyed so that they don't stay behind in the template scene.
                    if (roots.size() != 1) {
                        if (error) *error = file + ": a prefab needs exactly one root object";
                        for (auto* r : roots)
                            Object::DestroyImmediate(r);
                    } else {
                        root = roots[0];
                    }
                }
            }
        }
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        root = nullptr;
    }
    w.SetCreationScene(prev);
    // Failures are not cached, so the next Get of that name tries again.
    if (root) cache[name] = root;
    return root;
}

// The reason for a failure is dropped here; a caller that needs it can call Get with an error
// string first.
Object* Prefabs::Instantiate(const std::string& name, Object* parent) {
    Object* tpl = Get(name);
    if (!tpl) return nullptr;
    Object* o = Object::Instantiate(*tpl, parent);
    o->name = tpl->name;
    return o;
}

} // namespace engine
