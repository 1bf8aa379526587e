/*
 * Selects the cipher primitives: a process-wide pointer set by Use overrides the build's own back
 * end, and null means no override.
 */
#include "vesk/file/CipherBackend.h"

namespace Vesk {

namespace {
const CipherBackend* chosen = nullptr;
}

const CipherBackend& CipherBackend::Default() {
#ifdef __EMSCRIPTEN__
    return MbedTlsCipherBackend();
#else
    return OpenSslCipherBackend();
#endif
}

const CipherBackend& CipherBackend::Current() {
    return chosen ? *chosen : Default();
}

void CipherBackend::Use(const CipherBackend* backend) {
    chosen = backend;
}

} // namespace Vesk
