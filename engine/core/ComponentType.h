#pragma once
// Run-time type of a component: its name, a factory, its field copier (for Instantiate) and its
// field loader (for scenes and prefabs). Built once per class by ENGINE_DEFINE_COMPONENT in the
// class's .cpp file; ENGINE_COMPONENT in the class body declares it.
//
//   class Player : public engine::Behaviour {
//       ENGINE_COMPONENT(Player)
//   public:
//       float moveSpeed = 2;
//       engine::Ref<engine::Transform> target;
//       template <class V> void Fields(V& v) { v("moveSpeed", moveSpeed); v("target", target); }
//   };
//   // Player.cpp
//   ENGINE_DEFINE_COMPONENT(Player)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class CloneContext;
class LoadContext;

class ComponentType {
public:
    using CreateFn = std::unique_ptr<Component> (*)();
    using CopyFn = void (*)(Component& dst, const Component& src, CloneContext&);
    using LoadFn = void (*)(Component& dst, const nlohmann::json& fields, LoadContext&);
    using SaveFn = void (*)(const Component& src, nlohmann::json& out);

    ComponentType(std::string name, std::type_index type, uint32_t callbacks, CreateFn create, CopyFn copy,
                  LoadFn load, SaveFn save)
        : name_(std::move(name)), type_(type), callbacks_(callbacks), create_(create), copy_(copy),
          load_(load), save_(save), index_(nextIndex_++) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    uint32_t callbacks() const { return callbacks_; }
    /// A small number of its own for each component class (copies keep it).
    uint32_t index() const { return index_; }
    std::unique_ptr<Component> Create() const;
    void Copy(Component& dst, const Component& src, CloneContext& ctx) const { copy_(dst, src, ctx); }
    void Load(Component& dst, const nlohmann::json& fields, LoadContext& ctx) const {
        load_(dst, fields, ctx);
    }
    /// Writes the reflected fields as JSON (for debugging and tools).
    void Save(const Component& src, nlohmann::json& out) const { save_(src, out); }

    template <class T>
    static ComponentType Make(const char* name);

    /// Name lookup for scene files. Components must be registered before a scene naming them loads.
    static void Register(const ComponentType& type);
    static const ComponentType* Find(const std::string& name);

private:
    std::string name_;
    std::type_index type_;
    uint32_t callbacks_;
    CreateFn create_;
    CopyFn copy_;
    LoadFn load_;
    SaveFn save_;
    uint32_t index_;
    inline static uint32_t nextIndex_ = 0;
};

/// Registers T by name (call once at start-up, from the layer's registration function).
template <class T>
void RegisterComponent() {
    ComponentType::Register(T::StaticType());
}

} // namespace engine

#define ENGINE_COMPONENT(T)                                                                                  \
public:                                                                                                      \
    static const ::engine::ComponentType& StaticType();                                                      \
    const ::engine::ComponentType& componentType() const override {                                          \
        return StaticType();                                                                                 \
    }                                                                                                        \
                                                                                                             \
private:
