#pragma once
// Base of a saved record type T. T declares its saved fields with Fields() and its full type name:
//     struct AudioData : Vesk::Serializable<AudioData> {
//         static const char* FullTypeName() { return "Vesk.AudioData"; }
//         bool enableMusic = true;
//         template <class V> void Fields(V& v) { v("enableMusic", enableMusic); }
//     };
// The first instance() opens the file (creating it with the defaults) and keeps the record for the run.
#include "engine/core/World.h"
#include "vesk/file/File.h"
#include "vesk/file/ISerializable.h"

#include <memory>

namespace Vesk {

template <class T>
class Serializable : public SerializableBase {
public:
    /// The live record, opened on first use. Belongs to the running World (a test's World starts
    /// from scratch); in the game that is the whole run.
    static T& instance() {
        auto& s = state();
        if (!s.record || s.world != engine::World::generation()) {
            s.record = nullptr;
            s.world = engine::World::generation();
            s.record = File::Open<T>();
        }
        return *s.record;
    }
    /// True once instance() has opened the record in this World.
    static bool isOpen() { return state().record && state().world == engine::World::generation(); }

    /// Writes the live record to its file.
    static bool Save() { return File::Save(instance()); }

private:
    struct State {
        std::shared_ptr<T> record;
        std::uint64_t world = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
};

} // namespace Vesk
