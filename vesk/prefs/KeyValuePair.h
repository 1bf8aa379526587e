#pragma once
// One typed table of the preference store: two parallel lists, Keys[i] paired with Values[i].
#include "engine/core/Log.h"
#include "vesk/file/Device.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Vesk::PrefsType {

template <class T>
class KeyValuePair {
public:
    std::vector<std::string> Keys;
    std::vector<T> Values;

    /// table[key]: reads the value of the first entry with that key (std::out_of_range when there is
    /// none); assigning sets the value of every entry with that key and adds nothing.
    class Entry {
    public:
        operator T() const { return table_.Get(key_); }
        Entry& operator=(const T& value) {
            table_.Set(key_, value);
            return *this;
        }

    private:
        friend class KeyValuePair;
        Entry(KeyValuePair& table, std::string key) : table_(table), key_(std::move(key)) {}
        KeyValuePair& table_;
        std::string key_;
    };
    Entry operator[](const std::string& key) { return Entry(*this, key); }
    T operator[](const std::string& key) const { return Get(key); }

    void Clear() {
        Keys.clear();
        Values.clear();
    }

    /// Removes the last pair with this key, if any.
    void Delete(const std::string& key) {
        for (std::size_t i = Keys.size(); i-- > 0;)
            if (Keys[i] == key) {
                Keys.erase(Keys.begin() + std::ptrdiff_t(i));
                if (i < Values.size()) Values.erase(Values.begin() + std::ptrdiff_t(i));
                return;
            }
    }

    bool HasKey(const std::string& key) const {
        for (std::size_t i = Keys.size(); i-- > 0;)
            if (Keys[i] == key) return true;
        return false;
    }

    /// Adds (key, defaultValue) unless the key is there already.
    void InitKey(const std::string& key, const T& defaultValue = T{}) {
        if (HasKey(key)) return;
        Keys.push_back(key);
        Values.resize(Keys.size() - 1); // a table read from a file may hold fewer values than keys
        Values.push_back(defaultValue);
        if (HasFlag(Device::Settings().logType, LogType::Info))
            engine::Log::Info("[SettingsStore]Created key [" + key + "]");
    }

    T Get(const std::string& key) const {
        for (std::size_t i = 0; i < Keys.size() && i < Values.size(); ++i)
            if (Keys[i] == key) return Values[i];
        throw std::out_of_range("key not found: " + key);
    }
    void Set(const std::string& key, const T& value) {
        for (std::size_t i = 0; i < Keys.size() && i < Values.size(); ++i)
            if (Keys[i] == key) Values[i] = value;
    }

    template <class V>
    void Fields(V& v) {
        v("Keys", Keys);
        v("Values", Values);
    }
};

} // namespace Vesk::PrefsType
