// OpenGL 3.3 core back end over libepoxy and an SDL2 window; OpenGL ES 3.0 (WebGL 2) in the browser.
#include "engine/render/RenderBackend.h"

#include "engine/render/GlApi.h"
#include <SDL.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <cstring>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#endif
#include <unordered_map>

namespace engine {

namespace {

constexpr uint64_t EvictAfterFrames = 300; // GPU copies unused this long are freed

// ---- shaders ---------------------------------------------------------------------------

// Scene shaders are built in variants (MODE, SHADOWS defined in front): the software GL runs
// every branch of a shader for every pixel, so per-material switches are compile-time.
const char* SceneVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVTransform;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out float vFillU; // the surface's own u, before the texture rectangle is applied
out vec4 vLight;
float Wave(vec2 p, float t) {
    return 0.05 * sin(p.x * 1.3 + t * 1.7) + 0.035 * sin(p.y * 1.7 - t * 1.3) + 0.02 * sin((p.x + p.y) * 2.9 + t * 2.3);
}
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
#if MODE == 2
    w.y += Wave(w.xz, uTime);
#endif
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vFillU = aUV.x;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* SceneFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in float vFillU;
in vec4 vLight;
// MODE 0 lit, 1 unlit, 2 water; SHADOWS 0 or 1
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform float uFill;
uniform float uTime;
out vec4 oColor;

float Shadow(vec3 n) {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = max(0.0015 * (1.0 - dot(n, -uLightDir)), 0.0005);
    // One hardware-filtered (2x2) comparison: texture lookups are dear on a software GL.
    float s = texture(uShadowMap, vec3(p.xy, p.z - bias));
    return mix(1.0, s, uShadowStrength);
#endif
}

vec3 WaterNormal(vec2 p, float t) {
    // Gradient of the vertex waves plus finer ripples.
    float dx = 0.05 * 1.3 * cos(p.x * 1.3 + t * 1.7) + 0.02 * 2.9 * cos((p.x + p.y) * 2.9 + t * 2.3);
    float dz = 0.035 * 1.7 * cos(p.y * 1.7 - t * 1.3) + 0.02 * 2.9 * cos((p.x + p.y) * 2.9 + t * 2.3);
    dx += 0.03 * cos(p.x * 7.0 + p.y * 3.0 + t * 3.1) + 0.02 * cos(p.x * 11.0 - p.y * 9.0 - t * 2.7);
    dz += 0.03 * cos(p.y * 8.0 - p.x * 2.0 + t * 2.6) + 0.02 * cos(p.y * 13.0 + p.x * 5.0 + t * 3.3);
    return normalize(vec3(-dx, 1.0, -dz));
}

void main() {
    if (vFillU > uFill) discard;
    vec4 base = uColor * texture(uTex, vUV);
#if MODE == 1
    if (base.a < 0.004) discard;
    oColor = base;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamPos - vWorld);
    vec3 l = -normalize(uLightDir);
#if MODE == 2
    {
        vec3 wn = WaterNormal(vWorld.xz, uTime);
        n = normalize(mix(n, wn, clamp(n.y, 0.0, 1.0)));
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
        float sh = Shadow(n);
        vec3 body = base.rgb * (uSky * 0.55 + uLightColor * max(dot(n, l), 0.0) * 0.6 * sh);
        vec3 refl = mix(uSky, vec3(1.0), 0.15);
        vec3 h = normalize(l + v);
        float specular = pow(max(dot(n, h), 0.0), 90.0) * 1.2 * sh;
        vec3 c = mix(body, refl, 0.15 + 0.6 * fresnel) + uLightColor * specular;
        oColor = vec4(c, clamp(base.a * (0.75 + 0.25 * fresnel), 0.0, 1.0));
    }
#else
    float ndl = max(dot(n, l), 0.0);
    float sh = Shadow(n);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.12 * sh * step(0.0, ndl);
    vec3 c = base.rgb * (ambient * 0.75 + uLightColor * ndl * sh) + uLightColor * specular;
    oColor = vec4(c, base.a);
#endif
#endif
}
)";

const char* DepthVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* DepthFS = R"(#version 330 core
void main() {}
)";

const char* QuadVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

const char* QuadFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 c = vColor * texture(uTex, vUV);
    if (c.a < 0.004) discard;
    oColor = c;
}
)";

GLuint Compile(GLenum type, const char* src, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locs;
    GLint Loc(const char* name) {
        auto it = locs.find(name);
        if (it != locs.end()) return it->second;
        const GLint l = glGetUniformLocation(id, name);
        locs.emplace(name, l);
        return l;
    }
    bool Build(const char* vs, const char* fs, std::string& error, const std::string& defines = "") {
        std::string log;
        const std::string vsrc = GlslSource(vs, defines);
        const std::string fsrc = GlslSource(fs, defines);
        GLuint v = Compile(GL_VERTEX_SHADER, vsrc.c_str(), log),
               f = Compile(GL_FRAGMENT_SHADER, fsrc.c_str(), log);
        if (!v || !f) {
            error = "shader compile failed: " + log;
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048];
            glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
            error = std::string("shader link failed: ") + buf;
            return false;
        }
        return true;
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    GLint filter = -1, wrap = -1;
};

struct QuadVertex {
    Vec3 pos;
    Vec2 uv;
    Color color;
};

Color LinearColor(const Color& c, float scale = 1.f) {
    return {c.r * scale, c.g * scale, c.b * scale, c.a};
}

// Keeps the GL driver libraries loaded for the rest of the process once a context exists:
// loading a software GL again costs a noticeable pause, and leak checkers cannot name a
// library that has been unloaded.
void PinGlDriver() {
#ifndef __EMSCRIPTEN__
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* n = info->dlpi_name;
            if (n && *n &&
                (std::strstr(n, "_dri.so") || std::strstr(n, "libGLX_mesa") ||
                 std::strstr(n, "libEGL_mesa") || std::strstr(n, "libglapi") || std::strstr(n, "libLLVM") ||
                 std::strstr(n, "libgallium")))
                dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// ---- the back end ----------------------------------------------------------------------

class GlBackend final : public RenderBackend {
public:
    ~GlBackend() override { Release(); }
    const char* Name() const override { return "gl"; }

    bool Init(SDL_Window* window, bool ownsWindow, bool vsync, int offscreenW, int offscreenH,
              std::string* error) {
        window_ = window;
        ownsWindow_ = ownsWindow;
        context_ = SDL_GL_CreateContext(window);
        if (!context_)
            return Fail(error, std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(window, context_);
        PinGlDriver();
#ifndef BRAWL_GLES
        if (epoxy_gl_version() < 33)
            return Fail(error,
                        "OpenGL 3.3 is required, the driver offers " + std::to_string(epoxy_gl_version()));
#endif
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        std::string err;
        for (int mode = 0; mode < 3; ++mode)
            for (int sh = 0; sh < 2; ++sh) {
                const std::string defs =
                    "#define MODE " + std::to_string(mode) + "\n#define SHADOWS " + std::to_string(sh) + "\n";
                if (!scene_[mode * 2 + sh].Build(SceneVS, SceneFS, err, defs)) return Fail(error, err);
            }
        if (!depth_.Build(DepthVS, DepthFS, err) || !quad_.Build(QuadVS, QuadFS, err))
            return Fail(error, err);

        // Shadow map: smaller on a software GL, where filling it is a large part of the frame.
        const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        software_ = gpu && (std::strstr(gpu, "llvmpipe") || std::strstr(gpu, "softpipe"));
        shadowSize_ = software_ ? 1024 : 2048;
        // The software GL allocates and frees large bin buffers every frame; keep freed memory
        // instead of handing it back to the system and faulting it in again (half its time).
#ifndef __EMSCRIPTEN__
        if (software_) {
            mallopt(M_TRIM_THRESHOLD, 512 << 20);
            mallopt(M_TOP_PAD, 64 << 20);
            mallopt(M_MMAP_THRESHOLD, 256 << 20);
        }
#endif
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return Fail(error, "shadow framebuffer incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Streaming buffer for world quads and the 2D batch.
        glGenVertexArrays(1, &quadVao_);
        glGenBuffers(1, &quadVbo_);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              (void*)offsetof(QuadVertex, color));
        glBindVertexArray(0);

        if (offscreenW > 0 && !MakeOffscreen(offscreenW, offscreenH, error)) return false;
        return true;
    }

    void BeginFrame(int w, int h) override {
        SDL_GL_MakeCurrent(window_, context_);
        if (offscreenFbo_) {
            w = offW_;
            h = offH_;
        } else {
            SDL_GL_GetDrawableSize(window_, &w, &h); // the window's own size wins
        }
        width_ = w;
        height_ = h;
        ++frame_;
        stats = {};
        boundTexture_ = 0;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawView(const FrameSetup& frame, const RenderList& list, const PreparedView& view,
                  const DrawWorld& worldQuads) override {
        ++stats.cameras;
        stats.items += list.size();
        stats.culled += view.culled;
        const auto& items = list.items();

        // Shadow pass.
        const bool shadows = view.hasShadows && !view.casters.empty();
        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glViewport(0, 0, shadowSize_, shadowSize_);
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.f);
            glUseProgram(depth_.id);
            glUniformMatrix4fv(depth_.Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(view.lightViewProj));
            for (uint32_t i : view.casters) {
                const DrawItem& it = items[i];
                GpuMesh* m = Upload(*it.mesh);
                if (!m) continue;
                glUniformMatrix4fv(depth_.Loc("uModel"), 1, GL_FALSE, glm::value_ptr(it.world));
                glBindVertexArray(m->vao);
                glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
                ++stats.drawCalls;
            }
            stats.shadowCasters += view.casters.size();
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
        }

        glViewport(0, 0, width_, height_);
        if (frame.clear) {
            const Color c = frame.clearColor;
            glClearColor(c.r, c.g, c.b, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        const Mat4 viewProj = frame.camera.ViewProjection();
        const Vec3 ld = math::Normalized(frame.light.direction);
        const Color lc = LinearColor(frame.light.color, frame.light.intensity);
        const Color& sky = frame.light.skyAmbient;
        const Color& gr = frame.light.groundAmbient;
        const Vec3 cp = frame.camera.position;
        for (Program& p : scene_) {
            glUseProgram(p.id);
            glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniformMatrix4fv(p.Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(view.lightViewProj));
            glUniform3f(p.Loc("uLightDir"), ld.x, ld.y, ld.z);
            glUniform3f(p.Loc("uLightColor"), lc.r, lc.g, lc.b);
            glUniform3f(p.Loc("uSky"), sky.r, sky.g, sky.b);
            glUniform3f(p.Loc("uGround"), gr.r, gr.g, gr.b);
            glUniform3f(p.Loc("uCamPos"), cp.x, cp.y, cp.z);
            glUniform1f(p.Loc("uTime"), frame.time);
            glUniform1f(p.Loc("uShadowStrength"), frame.light.shadowStrength);
            glUniform1i(p.Loc("uTex"), 0);
            glUniform1i(p.Loc("uShadowMap"), 1);
        }
        current_ = nullptr;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glActiveTexture(GL_TEXTURE0);

        // Meshes wind clockwise seen from the front in the left-handed world; the Z mirror is a
        // reflection, which keeps them clockwise on GL's screen, so clockwise is the front.
        glFrontFace(GL_CW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);

        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (uint32_t i : view.opaque)
            DrawItemGl(items[i], shadows);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (uint32_t i : view.transparent)
            DrawItemGl(items[i], shadows);
        stats.drawn += view.opaque.size() + view.transparent.size();

        DrawWorldQuads(frame, viewProj, worldQuads);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void DrawOverlay(const Draw2D& batch) override {
        if (batch.Empty()) return;
        const auto& src = batch.vertices();
        verts_.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            verts_[i] = {Vec3(src[i].pos, 0), src[i].uv, src[i].color};
        glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(quad_.id);
        const Mat4 mvp = glm::ortho(0.f, float(width_), 0.f, float(height_), -1.f, 1.f);
        glUniformMatrix4fv(quad_.Loc("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1i(quad_.Loc("uTex"), 0);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(QuadVertex)), verts_.data(),
                     GL_STREAM_DRAW);
        for (const Batch2D& b : batch.batches()) {
            if (b.clipped) {
                if (b.clip.Empty()) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(GLint(b.clip.x), GLint(b.clip.y), GLsizei(b.clip.width + 0.5f),
                          GLsizei(b.clip.height + 0.5f));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            BindTexture(b.texture.get());
            glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount));
            ++stats.drawCalls;
        }
        stats.quads2D += src.size() / 6;
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void EndFrame() override {
        if (!offscreenFbo_)
            SDL_GL_SwapWindow(window_);
        else
            glFinish();
        Evict();
    }

    bool ReadPixels(ImageData& out) override {
        if (width_ <= 0 || height_ <= 0) return false;
        out.width = width_;
        out.height = height_;
        out.rgba.resize(size_t(width_) * size_t(height_) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreenFbo_);
        if (!offscreenFbo_) glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        return glGetError() == GL_NO_ERROR;
    }

private:
    bool Fail(std::string* error, const std::string& msg) {
        if (error) *error = msg;
        return false;
    }

    bool MakeOffscreen(int w, int h, std::string* error) {
        offW_ = w;
        offH_ = h;
        glGenFramebuffers(1, &offscreenFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
        glGenRenderbuffers(1, &offColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, offColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offColor_);
        glGenRenderbuffers(1, &offDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, offDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offDepth_);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok)
            return Fail(error, "offscreen framebuffer " + std::to_string(w) + "x" + std::to_string(h) +
                                   " incomplete");
        return true;
    }

    GpuMesh* Upload(const Mesh& mesh) {
        GpuMesh& g = meshes_[mesh.id()];
        g.lastUsed = frame_;
        if (g.vao && g.version == mesh.version()) return g.count ? &g : nullptr;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        const size_t n = mesh.vertices.size();
        std::vector<float> data(n * 8, 0.f);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * 8];
            const Vec3& p = mesh.vertices[i];
            d[0] = p.x, d[1] = p.y, d[2] = p.z;
            if (i < mesh.normals.size())
                d[3] = mesh.normals[i].x, d[4] = mesh.normals[i].y, d[5] = mesh.normals[i].z;
            if (i < mesh.uv.size()) d[6] = mesh.uv[i].x, d[7] = mesh.uv[i].y;
        }
        // Indices past the vertex array would read outside the buffer: drop those triangles.
        std::vector<uint32_t> idx;
        idx.reserve(mesh.indices.size());
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            if (a < n && b < n && c < n) idx.insert(idx.end(), {a, b, c});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, (void*)12);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, (void*)24);
        glBindVertexArray(0);
        g.count = GLsizei(idx.size());
        g.version = mesh.version();
        return g.count ? &g : nullptr;
    }

    void BindTexture(const Texture* tex) {
        if (!tex) tex = Texture::White().get();
        GpuTexture& g = textures_[tex->id()];
        g.lastUsed = frame_;
        if (!g.id) glGenTextures(1, &g.id);
        if (boundTexture_ != g.id) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            boundTexture_ = g.id;
        }
        if (g.version != tex->version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (tex->width() > 0 && tex->height() > 0)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, tex->pixels().data());
            else {
                const uint8_t white[4] = {255, 255, 255, 255};
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
            }
            g.version = tex->version();
        }
        // Sampler state only when it changes: the software GL rebuilds state on every change.
        const GLint f = tex->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        const GLint w = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        if (g.filter != f) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            g.filter = f;
        }
        if (g.wrap != w) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
            g.wrap = w;
        }
    }

    void DrawItemGl(const DrawItem& it, bool shadows) {
        GpuMesh* m = Upload(*it.mesh);
        if (!m) return;
        const Material& mat = it.material ? *it.material : *Material::Default();
        int mode = 0;
        switch (mat.shading) {
        case Shading::Lit:
            mode = 0;
            break;
        case Shading::Water:
            mode = 2;
            break;
        default:
            mode = 1;
            break;
        }
        const bool twoSided = it.twoSided || mat.shading == Shading::Sprite;
        if (twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        Program& p = scene_[mode * 2 + (shadows && it.receiveShadows && mode != 1 ? 1 : 0)];
        if (current_ != &p) {
            glUseProgram(p.id);
            current_ = &p;
        }
        glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, glm::value_ptr(it.world));
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.world)));
        glUniformMatrix3fv(p.Loc("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
        glUniform4f(p.Loc("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform4f(p.Loc("uUVTransform"), mat.mainTextureScale.x, mat.mainTextureScale.y,
                    mat.mainTextureOffset.x, mat.mainTextureOffset.y);
        glUniform1f(p.Loc("uFill"), mat.fillParameter.empty() ? 2.f : mat.Fill());
        BindTexture(mat.mainTexture.get());
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += size_t(m->count / 3);
    }

    void DrawWorldQuads(const FrameSetup& frame, const Mat4& viewProj, const DrawWorld& dw) {
        const auto& quads = dw.quads();
        if (quads.empty()) return;
        // Far to near, so overlapping labels blend correctly.
        order_.resize(quads.size());
        std::vector<float> depth(quads.size());
        const Vec3 fwd = frame.camera.forward();
        for (size_t i = 0; i < quads.size(); ++i) {
            order_[i] = uint32_t(i);
            depth[i] = glm::dot(quads[i].center() - frame.camera.position, fwd);
        }
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            if (quads[a].depthTest != quads[b].depthTest) return quads[a].depthTest; // on-top ones last
            return depth[a] > depth[b];
        });
        verts_.clear();
        for (uint32_t i : order_) {
            const WorldQuad& q = quads[i];
            static constexpr int tri[6] = {0, 1, 2, 0, 2, 3};
            for (int k : tri)
                verts_.push_back({q.corners[k], q.uv[k], q.colors[k]});
        }
        glUseProgram(quad_.id);
        glUniformMatrix4fv(quad_.Loc("uMVP"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(quad_.Loc("uTex"), 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(QuadVertex)), verts_.data(),
                     GL_STREAM_DRAW);
        for (size_t k = 0; k < order_.size(); ++k) {
            const WorldQuad& q = quads[order_[k]];
            if (q.depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            BindTexture(q.texture.get());
            glDrawArrays(GL_TRIANGLES, GLint(k * 6), 6);
            ++stats.drawCalls;
        }
        stats.worldQuads += quads.size();
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
    }

    void Evict() {
        if (frame_ % 60 != 0) return;
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (frame_ - it->second.lastUsed > EvictAfterFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (frame_ - it->second.lastUsed > EvictAfterFrames) {
                glDeleteTextures(1, &it->second.id);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Release() {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            for (auto& [id, m] : meshes_) {
                glDeleteVertexArrays(1, &m.vao);
                glDeleteBuffers(1, &m.vbo);
                glDeleteBuffers(1, &m.ebo);
            }
            for (auto& [id, t] : textures_)
                glDeleteTextures(1, &t.id);
            if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
            if (shadowTex_) glDeleteTextures(1, &shadowTex_);
            if (offscreenFbo_) glDeleteFramebuffers(1, &offscreenFbo_);
            if (offColor_) glDeleteRenderbuffers(1, &offColor_);
            if (offDepth_) glDeleteRenderbuffers(1, &offDepth_);
            if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
            if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
            for (Program& p : scene_)
                if (p.id) glDeleteProgram(p.id);
            for (Program* p : {&depth_, &quad_})
                if (p->id) glDeleteProgram(p->id);
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    SDL_GLContext context_ = nullptr;
    Program scene_[6], depth_, quad_; // scene: [mode * 2 + shadows]
    Program* current_ = nullptr;
    GLuint boundTexture_ = 0; // on unit 0
    bool software_ = false;
    int shadowSize_ = 2048;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    GLuint offscreenFbo_ = 0, offColor_ = 0, offDepth_ = 0;
    int offW_ = 0, offH_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::vector<QuadVertex> verts_;
    std::vector<uint32_t> order_;
    uint64_t frame_ = 0;
};

void SetContextAttributes() {
#ifdef BRAWL_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3); // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

std::unique_ptr<RenderBackend> CreateGlWindowBackend(void* sdlWindow, bool vsync, std::string* error) {
    if (!sdlWindow) {
        if (error) *error = "no window to draw into";
        return nullptr;
    }
    SetContextAttributes();
    auto b = std::make_unique<GlBackend>();
    if (!b->Init(static_cast<SDL_Window*>(sdlWindow), false, vsync, 0, 0, error)) return nullptr;
    return b;
}

std::unique_ptr<RenderBackend> CreateGlOffscreenBackend(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        if (error) *error = "bad offscreen size " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
        // Prefer the display (Xvfb or a desktop); without one, SDL's offscreen driver over EGL.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            const std::string first = SDL_GetError();
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                if (error)
                    *error =
                        "cannot start SDL video (" + first + "; offscreen driver: " + SDL_GetError() + ")";
                return nullptr;
            }
        }
    }
    SetContextAttributes();
    SDL_Window* w = SDL_CreateWindow("brawl offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16,
                                     16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        if (error) *error = std::string("cannot create a hidden OpenGL window: ") + SDL_GetError();
        return nullptr;
    }
    auto b = std::make_unique<GlBackend>();
    if (!b->Init(w, true, false, width, height, error)) return nullptr;
    return b;
}

} // namespace engine
