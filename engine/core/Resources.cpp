/*
 * Looks an asset up by type and name in the current world's store and, on a miss, builds it from
 * its JSON file and stores it.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Reflection.h"

namespace engine {

Asset* Resources::LoadRaw(std::type_index type, const std::string& name, ReadFn read) {
    auto& store = World::current().module<AssetStore>();
    if (Asset* a = store.Find(type, name)) return a;
    const std::string file = AssetsDir() + "/resources/" + name + ".json";
    std::string text;
    if (!ReadTextFile(file, text)) return nullptr; // missing: empty, tried again next time
    Json doc = Json::parse(text, nullptr, false);
    // The parse has exceptions off, so bad syntax shows only as a discarded value.
    if (doc.is_discarded()) {
        Log::Error(file + ": not valid JSON");
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = file;
    ctx.object = name;
    try {
        auto asset = read(doc, ctx);
        // Fixups run before Add, so a LoadError from one leaves nothing stored and the next call
        // reads the file again.
        for (auto& fix : ctx.fixups)
            fix();
        asset->name = name;
        return store.Add(type, std::move(asset));
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

} // namespace engine
