#pragma once
// An object's layer (0 to 31), read and written as an int. Every change is counted, so that a
// system keeping per-layer state (physics) can tell with one comparison whether any layer changed.
#include <cstdint>

namespace engine {

class ObjectLayer {
public:
    ObjectLayer(int value = 0) : value_(value) {}
    ObjectLayer(const ObjectLayer& other) : value_(other.value_) {}
    ObjectLayer& operator=(int value) {
        if (value != value_) {
            value_ = value;
            ++changes_;
        }
        return *this;
    }
    ObjectLayer& operator=(const ObjectLayer& other) { return *this = other.value_; }
    operator int() const { return value_; }

    /// Layer changes on every object since the program started.
    static uint64_t changes() { return changes_; }

private:
    int value_;
    inline static uint64_t changes_ = 0;
};

} // namespace engine
