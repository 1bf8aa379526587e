/*
 * Builds lists of objects from initData and hands out inactive ones on request. OnInitialized
 * fills poolHolder and poolList; PoolOf then turns a PoolList value into one of those lists, and
 * GetPoolObject searches it. An object's own active flag is the sole record of whether it is free,
 * so deactivating it is what returns it.
 */
#include "vesk/pool/Pool.h"

#include <regex>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "vesk/pool/PoolEvent.h"

namespace Vesk {

ENGINE_DEFINE_ASSET(Pool)

bool PoolInfo::AutoSetName(const std::string&) {
    if (key.empty() && source) key = Pool::GetPoolListKey(source->name);
    return true;
}

std::string Pool::GetPoolListKey(const std::string& input) {
    static const std::regex leadingDigit("^\\d");
    // The digit test comes first and the spaces go afterwards: "2 Fire Ball" becomes "_2 Fire
    // Ball", then "_2FireBall".
    std::string out = std::regex_search(input, leadingDigit) ? "_" + input : input;
    std::erase(out, ' ');
    return out;
}

engine::Object* Pool::MakeCopy(const PoolInfo& info) {
    engine::Object* o = engine::Object::Instantiate(*info.source);
    inst = o;
    return o;
}

void Pool::OnInitialized() {
    ScriptableSingleton<Pool>::OnInitialized();
    poolHolder.clear();
    poolList.clear();
    for (size_t i = 0; i < initData.size(); ++i) {
        const PoolInfo& info = initData[i];
        // emplace leaves an existing entry alone, so the first pool with a key wins. The empty
        // list keeps poolList[i] in step with initData[i]: with keys A, A, B, B still maps to
        // index 2.
        if (!poolHolder.emplace(info.key, static_cast<int>(i)).second) {
            engine::Log::Error("Pool: the key '" + info.key +
                               "' is listed twice; its second pool is left out");
            poolList.emplace_back();
            continue;
        }
        poolList.emplace_back();
        if (!info.source) {
            engine::Log::Error("Pool: the pool '" + info.key + "' has no source template");
            continue;
        }
        // With a poolAmount of zero or less the list starts empty, and GetPoolObject makes the
        // first copy on demand.
        for (int k = 0; k < info.poolAmount; ++k) {
            engine::Object* o = MakeCopy(info);
            o->AddComponent<PoolEvent>();
            o->SetActive(false);
            poolList[i].emplace_back(o);
            engine::Object::DontDestroyOnLoad(o);
        }
    }
}

std::vector<engine::Ref<engine::Object>>* Pool::PoolOf(PoolList key) {
    Pool* pool = instance();
    if (!pool) {
        engine::Log::Error("Pool: the asset \"Pool\" is missing");
        return nullptr;
    }
    const std::string name = ToString(key);
    auto it = pool->poolHolder.find(name);
    if (it == pool->poolHolder.end() || size_t(it->second) >= pool->poolList.size()) {
        engine::Log::Error("Pool: no pool has the key '" + name + "'");
        return nullptr;
    }
    // The pointer goes into poolList itself, so it holds only until OnInitialized clears that
    // vector.
    return &pool->poolList[size_t(it->second)];
}

engine::Object* Pool::GetPoolObject(PoolList key, bool active) {
    std::vector<engine::Ref<engine::Object>>* list = PoolOf(key);
    if (!list) return nullptr;
    for (auto& ref : *list) {
        engine::Object* o = ref.get();
        if (o && !o->activeSelf()) {
            // With `active` false the object still counts as free, so the next call can return the
            // same one unless the caller activates it first.
            o->SetActive(active);
            return o;
        }
    }
    // Every object is in use: one more copy, as the template is (no PoolEvent, its own activity).
    Pool* pool = instance();
    // PoolOf has already found this key, so the lookup cannot insert a new one, and the index fits
    // initData because both lists were built in step.
    const PoolInfo& info = pool->initData[size_t(pool->poolHolder[ToString(key)])];
    if (!info.source) return nullptr;
    engine::Object* o = pool->MakeCopy(info);
    // The copy joins the list, so the pool grows by one and later calls can reuse it once it is
    // inactive.
    list->emplace_back(o);
    engine::Object::DontDestroyOnLoad(o);
    return o;
}

engine::Transform* Pool::GetPool(PoolList key, const engine::Vec3& position, const engine::Quat& rotation) {
    engine::Object* o = GetPoolObject(key, true);
    if (!o) return nullptr;
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    return &o->transform();
}

void Pool::DisableAll() {
    Pool* pool = instance();
    if (!pool) return;
    // Walks poolList rather than the manager's runningPools, so it also reaches copies made on
    // demand, which carry no PoolEvent.
    for (auto& list : pool->poolList)
        for (auto& ref : list)
            if (engine::Object* o = ref.get()) o->SetActive(false);
}

} // namespace Vesk
