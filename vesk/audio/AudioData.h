#pragma once
// The saved sound and music switches.
#include "vesk/file/Serializable.h"

namespace Vesk {

class AudioData : public Serializable<AudioData> {
public:
    static const char* FullTypeName() { return "Vesk.AudioData"; }

    bool enableMusic = true;
    bool enableSound = true;

    template <class V>
    void Fields(V& v) {
        v("enableMusic", enableMusic);
        v("enableSound", enableSound);
    }
};

} // namespace Vesk
