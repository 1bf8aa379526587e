#pragma once
// The GL entry points: libepoxy's OpenGL 3.3 core on the desktop, Emscripten's OpenGL ES 3.0 (WebGL 2)
// in the browser. The renderer uses the calls both offer (shaders in the matching GLSL dialect, see
// ShaderPrelude); the few differences in the calls are settled here.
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
