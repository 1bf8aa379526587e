#pragma once
// Configuration-asset singleton: loaded by its short class name from the resources on first use
// of instance(); Init() runs OnInitialized() once. A missing asset leaves instance() null and is
// tried again on the next access. Both caches belong to the running World (a test's World starts
// from scratch); within a game run that is the whole program run.
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "vesk/core/SingletonLog.h"

namespace Vesk {

class ScriptableSingletonBase : public engine::Asset {
public:
    virtual void OnInitialized() = 0;
};

template <class T>
class ScriptableSingleton : public ScriptableSingletonBase {
public:
    static constexpr const char* pattern = "----------";

    static std::string resourceName() { return T::StaticTypeName(); }

    static T* instance() {
        Sync();
        if (!state().instance) state().instance = engine::Resources::Load<T>(resourceName());
        return state().instance;
    }
    static bool IsInitialized() {
        Sync();
        return state().initialized;
    }
    static void Init() {
        Sync();
        if (state().initialized) return;
        state().initialized = true;
        if (T* t = instance()) t->OnInitialized();
    }

    std::string Nickname() const { return std::string(pattern) + name + pattern; }

    void OnInitialized() override { detail::LogInitialized(Nickname() + " Initialized"); }

private:
    struct State {
        T* instance = nullptr;
        bool initialized = false;
        uint64_t world = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void Sync() {
        if (state().world != engine::World::generation())
            state() = State{nullptr, false, engine::World::generation()};
    }
};

} // namespace Vesk
