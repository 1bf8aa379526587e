#pragma once
// Config assets loaded by class name from assets/resources/<name>.json (read with the asset's
// Fields). A missing file gives null and is tried again on the next access; a malformed one gives
// null and an error line naming the file and the field.
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

namespace engine {

class LoadContext;

class Resources {
public:
    using ReadFn = std::unique_ptr<Asset> (*)(const nlohmann::json&, LoadContext&);

    template <class T>
    static T* Load(const std::string& name) {
        return static_cast<T*>(LoadRaw(typeid(T), name, &T::ReadJson));
    }
    static Asset* LoadRaw(std::type_index type, const std::string& name, ReadFn read);
};

} // namespace engine

/// In an asset class body: the hooks Resources needs.
#define ENGINE_ASSET(T)                                                                                      \
public:                                                                                                      \
    static const char* StaticTypeName() {                                                                    \
        return #T;                                                                                           \
    }                                                                                                        \
    static std::unique_ptr<::engine::Asset> ReadJson(const ::nlohmann::json& json,                           \
                                                     ::engine::LoadContext& ctx);                            \
                                                                                                             \
private:

/// In the asset's .cpp (after including engine/core/Reflection.h).
#define ENGINE_DEFINE_ASSET(T)                                                                               \
    std::unique_ptr<::engine::Asset> T::ReadJson(const ::nlohmann::json& json, ::engine::LoadContext& ctx) { \
        auto asset = std::make_unique<T>();                                                                  \
        ::engine::ReadFields(*asset, json, ctx);                                                             \
        return asset;                                                                                        \
    }
