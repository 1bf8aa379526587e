#pragma once
// Pools of ready-made objects, reused instead of created and destroyed. The Pool asset
// ("assets/resources/Pool.json") lists the pools (a key, a template and how many to make); the
// PoolManager builds them once when it is created. Objects are free while inactive and in use
// while active; pools never shrink and survive scene loads.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "vesk/core/ScriptableSingleton.h"
#include "vesk/pool/PoolList.h"

namespace Vesk {

/// One pool's description.
struct PoolInfo {
    std::string key;                    ///< equals the name of a PoolList value
    int poolAmount = 10;                ///< objects made at start
    engine::Ref<engine::Object> source; ///< the template

    /// If `key` is empty and `source` is set, `key` becomes the template name's identifier form.
    /// Always true.
    bool AutoSetName(const std::string& s);

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("poolAmount", poolAmount);
        v("source", source);
    }
};

class Pool : public ScriptableSingleton<Pool> {
    ENGINE_ASSET(Pool)
public:
    std::vector<PoolInfo> initData;
    std::map<std::string, int> poolHolder;                          ///< key -> pool index
    std::vector<std::vector<engine::Ref<engine::Object>>> poolList; ///< each pool's objects, by index
    engine::Ref<engine::Object> inst;                               ///< the object made last

    /// The identifier form of a name: "_" before a leading digit, spaces removed.
    static std::string GetPoolListKey(const std::string& input);

    /// The base's start-up line, then builds every pool of initData.
    void OnInitialized() override;

    /// A free object of pool `key` (set to `active`), as its T; a new copy when every one is in use.
    /// Null, with an error line, for a key without a pool or an object without a T.
    template <class T>
    static T* GetPool(PoolList key, bool active = true) {
        engine::Object* o = GetPoolObject(key, active);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// A free object, activated and placed at `position`, `rotation`.
    template <class T>
    static T* GetPool(PoolList key, const engine::Vec3& position, const engine::Quat& rotation) {
        engine::Object* o = GetPoolObject(key, true);
        if (!o) return nullptr;
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
        return o->GetComponent<T>();
    }
    /// The same, returning the object's transform.
    static engine::Transform* GetPool(PoolList key, const engine::Vec3& position,
                                      const engine::Quat& rotation);

    /// Returns objects in use to the pool, walking it from the start: up to `amount` places,
    /// where each active object that `exclude` spares lets the walk go one place further.
    template <class T>
    static void CollectPool(PoolList key, int amount, const std::function<bool(T*)>& exclude) {
        std::vector<engine::Ref<engine::Object>>* list = PoolOf(key);
        if (!list) return;
        const int size = static_cast<int>(list->size());
        int limit = std::min(amount, size);
        for (int p = 0; p < limit; ++p) {
            engine::Object* o = (*list)[size_t(p)].get();
            if (!o || !o->activeSelf()) continue;
            if (exclude && exclude(o->GetComponent<T>()))
                limit = std::min(limit + 1, size);
            else
                o->SetActive(false);
        }
    }

    /// Returns every object of every pool.
    static void DisableAll();

    template <class V>
    void Fields(V& v) {
        v("initData", initData);
    }

private:
    static engine::Object* GetPoolObject(PoolList key, bool active);
    static std::vector<engine::Ref<engine::Object>>* PoolOf(PoolList key);
    engine::Object* MakeCopy(const PoolInfo& info);
};

} // namespace Vesk
