#pragma once
// Assets: named, shared data that is not part of a scene (materials, clips, sprites, config
// records). The World keeps them by (type, name). A type can register a loader; config assets
// (ScriptableObject-like records with Fields) are read by Resources from assets/resources.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/World.h"

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

class AssetStore : public WorldModule {
public:
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& name)>;

    Asset* Find(std::type_index type, const std::string& name) const {
        auto it = assets_.find({type, name});
        return it == assets_.end() ? nullptr : it->second.get();
    }
    Asset* Add(std::type_index type, std::unique_ptr<Asset> asset) {
        Asset* raw = asset.get();
        assets_[{type, raw->name}] = std::move(asset);
        return raw;
    }
    static std::map<std::type_index, Loader>& Loaders() {
        static std::map<std::type_index, Loader> loaders;
        return loaders;
    }

private:
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> assets_;
};

class Assets {
public:
    /// The asset of type T with this name: cached, else made by T's loader; null when unknown.
    template <class T>
    static T* Load(const std::string& name) {
        auto& store = World::current().module<AssetStore>();
        if (Asset* a = store.Find(typeid(T), name)) return static_cast<T*>(a);
        auto& loaders = AssetStore::Loaders();
        auto it = loaders.find(typeid(T));
        if (it == loaders.end()) return nullptr;
        auto made = it->second(name);
        if (!made) return nullptr;
        made->name = name;
        return static_cast<T*>(store.Add(typeid(T), std::move(made)));
    }
    template <class T>
    static T* Find(const std::string& name) {
        return static_cast<T*>(World::current().module<AssetStore>().Find(typeid(T), name));
    }
    /// Registers an asset made in code (generated flags, synthesized clips).
    template <class T>
    static T* Add(std::unique_ptr<T> asset) {
        return static_cast<T*>(World::current().module<AssetStore>().Add(typeid(T), std::move(asset)));
    }
    template <class T>
    static void RegisterLoader(std::function<std::unique_ptr<T>(const std::string&)> loader) {
        AssetStore::Loaders()[typeid(T)] = [loader](const std::string& n) -> std::unique_ptr<Asset> {
            return loader(n);
        };
    }
};

} // namespace engine
