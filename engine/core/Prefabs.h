#pragma once
// Prefabs: template hierarchies that never run, copied with Instantiate. A prefab is either built
// in code (RegisterBuilder) or read from assets/prefabs/<name>.json (same format as a scene, one
// root). Templates are made on first use and kept for the World's lifetime.
#include <functional>
#include <string>

namespace engine {

class Object;

class Prefabs {
public:
    /// `build` creates the template's root with CreateTemplateRoot and returns it.
    static void RegisterBuilder(const std::string& name, std::function<Object*()> build);
    static bool HasBuilder(const std::string& name);
    /// The template root, made on first use; null (and `error` set) when unknown or malformed.
    static Object* Get(const std::string& name, std::string* error = nullptr);
    /// A new root object in the template store (for builders).
    static Object* CreateTemplateRoot(const std::string& name);
    /// A live copy of the prefab (null when unknown).
    static Object* Instantiate(const std::string& name, Object* parent = nullptr);
};

} // namespace engine
