#pragma once
// Lazily created persistent component on an object of its own, named
// "----------" + type name + "----------".
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "vesk/core/SingletonLog.h"

namespace Vesk {

template <class T>
class Scripton : public engine::Behaviour {
public:
    inline static engine::Ref<T> _instance;
    static constexpr const char* pattern = "----------";

    static T& instance() {
        if (!_instance) {
            engine::Object* o =
                engine::Object::Create(std::string(pattern) + T::StaticType().name() + pattern);
            _instance = o->AddComponent<T>();
            engine::Object::DontDestroyOnLoad(o);
        }
        return *_instance;
    }

    /// Creates the instance if there is none and logs "<object name> Initialized." once.
    static void Init() {
        if (_instance) return;
        T& t = instance();
        detail::LogInitialized(t.object().name + " Initialized.");
    }
};

} // namespace Vesk
