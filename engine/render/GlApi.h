#pragma once
// The GL entry points: libepoxy's OpenGL 3.3 core on the desktop, Emscripten's OpenGL ES 3.0 (WebGL 2)
// in the browser. The renderer uses the calls both offer; the few differences are settled here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define BRAWL_GLES 1
// ES 3.0 has only the plural form.
inline void glDrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}
#else
#include <epoxy/gl.h>
#endif

#include <cstring>
#include <string>

namespace engine {

/// The shader's source for this build's GL: `src` with its "#version 330 core" line (or none) replaced
/// by the version line this GL speaks, followed by `defines`. GLSL ES 3.00 also needs default precisions.
inline std::string GlslSource(const char* src, const std::string& defines = "") {
    static constexpr const char desktop[] = "#version 330 core";
    if (std::strncmp(src, desktop, sizeof desktop - 1) == 0) src += sizeof desktop - 1;
    if (*src == '\n') ++src;
#ifdef BRAWL_GLES
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
           "sampler2DShadow;\n" +
           defines + src;
#else
    return std::string(desktop) + "\n" + defines + src;
#endif
}

} // namespace engine
