// OpenGL 3.3 core back end over libepoxy and an SDL2 window.
#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <unordered_map>
#include <vector>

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
// Per instance: the model matrix's columns, the normal matrix's columns, the colour.
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aVertexColor; // per vertex where a mesh has colours, else white
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVTransform;
uniform float uWorldUV; // metres per texture tile laid over the world; 0: the mesh's coordinates
uniform float uShadowNormalOffset; // metres: shadow lookups start this far out along the normal
uniform vec3 uSideColor; // the tint of steep faces under world-laid textures
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out float vFillU; // the surface's own u, before the texture rectangle is applied
out vec4 vLight;
out vec4 vColor;
out vec3 vTint; // the steep-face tint, white elsewhere
float Wave(vec2 p, float t) {
    return 0.05 * sin(p.x * 1.3 + t * 1.7) + 0.035 * sin(p.y * 1.7 - t * 1.3) + 0.02 * sin((p.x + p.y) * 2.9 + t * 2.3);
}
void main() {
    vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
#if MODE == 2
    w.y += Wave(w.xz, uTime);
#endif
    vWorld = w.xyz;
    vNormal = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vColor = aColor * aVertexColor;
    vec2 uv = aUV;
    vTint = vec3(1.0);
    if (uWorldUV > 0.0) {
        vec3 an = abs(vNormal);
        uv = (an.y >= max(an.x, an.z) ? w.xz : (an.x >= an.z ? w.zy : w.xy)) / uWorldUV;
        vTint = mix(uSideColor, vec3(1.0), smoothstep(0.55, 0.8, an.y));
    }
    vUV = uv * uUVTransform.xy + uUVTransform.zw;
    vFillU = aUV.x;
    // Looking the shadow up a little off the surface keeps the wide soft-shadow taps from
    // shadowing the surface itself where it faces the light at a slant.
    vLight = uLightViewProj * vec4(w.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * w;
}
)";

// Every variant first cuts fragments past the fill level, then multiplies vertex colour, texture
// and steep-face tint. Unlit stops there, without light or fog. Lit and water flip the normal on
// back faces, so both sides of a two-sided mesh are lit. Shadow blends by strength: taps averaging
// 0.5 at strength 0.6 leave 0.7 of the light. Fog from 50 to 150 m at strength 0.8 mixes in 0.4 of
// the horizon colour at 100 m.
const char* SceneFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in float vFillU;
in vec4 vLight;
in vec4 vColor;
in vec3 vTint;
// MODE 0 lit, 1 unlit, 2 water; SHADOWS 0 or 1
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
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, 1 / (end - start), strength (0: none)
uniform vec3 uZenith; // the sky overhead, which water reflects
out vec4 oColor;

float Shadow(vec3 n) {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = max(0.0015 * (1.0 - dot(n, -uLightDir)), 0.0005);
    // Soft edges: four hardware-filtered (2x2) comparisons on a rotated grid 1.5 texels out,
    // sixteen depth samples for four lookups (lookups are what a software GL pays for).
    float z = p.z - bias;
#if SHADOW_TAPS == 1
    float s = texture(uShadowMap, vec3(p.xy, z));
#else
    vec2 t = uShadowTexel * 1.5;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-0.4, -1.0) * t, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(1.0, -0.4) * t, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.4, 1.0) * t, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-1.0, 0.4) * t, z));
    s *= 0.25;
#endif
    return mix(1.0, s, uShadowStrength);
#endif
}

// Distance haze towards the horizon colour, so far surfaces melt into the sky.
vec3 Fog(vec3 c) {
    float d = length(uCamPos - vWorld);
    return mix(c, uFogColor, clamp((d - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z);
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
    vec4 base = vColor * texture(uTex, vUV) * vec4(vTint, 1.0);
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
        // The sky it mirrors: the gradient from the horizon up when there is one.
        vec3 r = reflect(-v, n);
        vec3 refl = uFog.z > 0.0 ? mix(uFogColor, uZenith, clamp(r.y * 1.4, 0.0, 1.0)) : mix(uSky, vec3(1.0), 0.15);
        vec3 h = normalize(l + v);
        float specular = pow(max(dot(n, h), 0.0), 90.0) * 1.2 * sh;
        vec3 c = Fog(mix(body, refl, 0.15 + 0.6 * fresnel) + uLightColor * specular);
        oColor = vec4(c, clamp(base.a * (0.75 + 0.25 * fresnel), 0.0, 1.0));
    }
#else
    float ndl = max(dot(n, l), 0.0);
    float sh = Shadow(n);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.12 * sh * step(0.0, ndl);
    vec3 c = base.rgb * (ambient * 0.75 + uLightColor * ndl * sh) + uLightColor * specular;
    oColor = vec4(Fog(c), base.a);
#endif
#endif
}
)";

// Reads the position and model matrix from the same attribute locations as SceneVS, so the shadow
// pass can draw with the vertex array each mesh already has.
const char* DepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0)); }
)";

const char* DepthFS = R"(
void main() {}
)";

// Serves two spaces through one matrix: DrawOverlay passes a pixel projection and z 0, while the
// particle batches and labels pass the camera's view-projection.
const char* QuadVS = R"(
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

const char* QuadFS = R"(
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

// The sky: one triangle over the whole screen; each pixel's view direction picks its colour
// between the zenith, the horizon and the haze below it, with a glow around the sun.
const char* SkyVS = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* SkyFS = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir; // towards the sun
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float h = d.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uZenith, sqrt(min(h * 1.6, 1.0))) : mix(uHorizon, uBelow, min(-h * 5.0, 1.0));
    float sun = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 10.0) * 0.16);
    oColor = vec4(c, 1.0);
}
)";

// Returns 0 on failure and appends the driver's message to log, so one string can gather the
// errors of both stages. The failed shader object is deleted here; a good one belongs to the
// caller.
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

// A GL program with its cached uniform locations. id stays 0 until both stages compile, and a
// program that fails to link keeps its id, so that ShaderSet::Release still deletes it.
struct Program {
    GLuint id = 0;
    // Uniform locations by name, looked up once. Names are string literals: compared by address
    // first, so a frame's lookups neither hash nor allocate.
    std::vector<std::pair<const char*, GLint>> locs;
    GLint Loc(const char* name) {
        for (const auto& [n, l] : locs)
            if (n == name) return l;
        for (const auto& [n, l] : locs)
            if (std::strcmp(n, name) == 0) return l;
        const GLint l = glGetUniformLocation(id, name);
        // The pointer is kept, not the text, so name must live as long as the program. A uniform
        // the variant doesn't use is cached as -1, and GL ignores writes to that location;
        // DrawView relies on this when it sets the same uniforms on all six scene variants.
        locs.emplace_back(name, l);
        return l;
    }
    bool Build(ShaderDialect dialect, const char* vs, const char* fs, std::string& error,
               const std::string& defines = "") {
        std::string log;
        const std::string prelude = std::string(ShaderPrelude(dialect)) + defines;
        // The prelude comes first because nothing but comments and white space may precede
        // #version; the defines follow it so that the #if lines in the source see them.
        const std::string vsrc = prelude + vs, fsrc = prelude + fs;
        GLuint v = Compile(GL_VERTEX_SHADER, vsrc.c_str(), log),
               f = Compile(GL_FRAGMENT_SHADER, fsrc.c_str(), log);
        if (!v || !f) {
            if (v) glDeleteShader(v);
            if (f) glDeleteShader(f);
            error = std::string("shader compile failed (") +
                    (dialect == ShaderDialect::GlslEs300 ? "GLSL ES 3.00" : "GLSL 3.30") + "): " + log;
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

int ShadowTaps() {
    const char* env = std::getenv("BRAWL_SHADOW_TAPS");
    return env && std::atoi(env) == 1 ? 1 : 4;
}

// Every program of the back end: the scene in its variants ([mode * 2 + shadows]), the shadow
// depth pass, the unlit quads (labels, particles, UI), and the sky.
struct ShaderSet {
    Program scene[6], depth, quad, sky;
    bool Build(ShaderDialect dialect, std::string& err) {
        for (int mode = 0; mode < 3; ++mode)
            for (int sh = 0; sh < 2; ++sh) {
                const std::string defs = "#define MODE " + std::to_string(mode) + "\n#define SHADOWS " +
                                         std::to_string(sh) + "\n#define SHADOW_TAPS " +
                                         std::to_string(ShadowTaps()) + "\n";
                // The index packs the variant: water (2) with shadows (1) is scene[5], lit without
                // shadows is scene[0]. ProgramFor computes the same number, so the two must change
                // together.
                if (!scene[mode * 2 + sh].Build(dialect, SceneVS, SceneFS, err, defs)) return false;
            }
        return depth.Build(dialect, DepthVS, DepthFS, err) && quad.Build(dialect, QuadVS, QuadFS, err) &&
               sky.Build(dialect, SkyVS, SkyFS, err);
    }
    // Skips programs that were never created, which makes it usable after a failed Build. The
    // context that made the programs must be current.
    void Release() {
        for (Program& p : scene)
            if (p.id) glDeleteProgram(p.id);
        for (Program* p : {&depth, &quad, &sky})
            if (p->id) glDeleteProgram(p->id);
    }
};

// The GPU copy of one Mesh, found by the mesh's id. version tells Upload when the source has
// changed, lastUsed tells Evict when the copy has gone stale. count is the number of indices left
// after bad triangles were dropped, so it can be 0 for a mesh that has indices.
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
    // -1 matches no GL constant used here, so the first bind sets both sampler parameters.
    GLint filter = -1, wrap = -1;
};

// The vertex layout that quadVao_ describes. Overlay and label vertices are converted to it;
// particle vertices are uploaded as they are, which is why WorldVertex must have the same members
// in the same order.
struct QuadVertex {
    Vec3 pos;
    Vec2 uv;
    Color color;
};

// Scales the three colour channels and leaves alpha alone; no gamma conversion takes place. A
// light of (1, 0.5, 0) at intensity 2 gives (2, 1, 0), unclamped.
Color LinearColor(const Color& c, float scale = 1.f) {
    return {c.r * scale, c.g * scale, c.b * scale, c.a};
}

// Keeps the GL driver libraries loaded for the rest of the process once a context exists:
// loading a software GL again costs a noticeable pause, and leak checkers cannot name a
// library that has been unloaded.
void PinGlDriver() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* n = info->dlpi_name;
            // The main program is listed with an empty name, hence the test of *n. RTLD_NOLOAD
            // finds a library only if it is already loaded, and RTLD_NODELETE then pins it, so the
            // returned handle isn't needed.
            if (n && *n &&
                (std::strstr(n, "_dri.so") || std::strstr(n, "libGLX_mesa") ||
                 std::strstr(n, "libEGL_mesa") || std::strstr(n, "libglapi") || std::strstr(n, "libLLVM") ||
                 std::strstr(n, "libgallium")))
                dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// ---- the back end ----------------------------------------------------------------------

// One drawn instance: the model matrix, the normal matrix (columns), the colour.
struct Instance {
    // All floats, so there is no padding: 16 + 9 + 4 = 29 floats, 116 bytes per instance.
    // PointInstances derives its offsets from this layout.
    float model[16];
    float normal[9];
    float color[4];
};
// Locations 3 to 6 take the model matrix, 7 to 9 the normal matrix and 10 the colour: eight in a
// row. Location 11 is per vertex. They must match the layout qualifiers in SceneVS and DepthVS.
constexpr GLuint InstanceFirstAttrib = 3, InstanceAttribs = 8, VertexColorAttrib = 11;

// A run of items drawn with one instanced call.
struct Run {
    // Points into meshes_; an unordered_map keeps its elements in place when it grows, so uploads
    // for later items leave it valid.
    GpuMesh* mesh = nullptr;
    const DrawItem* item = nullptr; // the first; the others share its mesh and material state
    uint32_t firstInstance = 0, count = 0;
    int program = 0;
};

// Draws through OpenGL into a window or an offscreen target. Init must succeed first; then a frame
// is BeginFrame, any number of DrawView calls, DrawOverlay, an optional ReadPixels and EndFrame.
// GPU copies of meshes and textures are made when first drawn, refreshed when their version
// changes and dropped by Evict. GL state is shared by the whole context, so current_ and
// boundTexture_ record what is bound, and a method that binds a program or a unit 0 texture
// directly must reset them.
class GlBackend final : public RenderBackend {
public:
    ~GlBackend() override { Release(); }
    const char* Name() const override { return "gl"; }
    std::string Device() const override { return device_; }

    // Sets up everything that lasts as long as the back end. It may return false half-way; the
    // destructor then releases whatever was made, including the window if ownsWindow is set. An
    // offscreenW of 0 means drawing to the window itself.
    bool Init(SDL_Window* window, bool ownsWindow, bool vsync, int offscreenW, int offscreenH,
              std::string* error) {
        window_ = window;
        ownsWindow_ = ownsWindow;
        context_ = SDL_GL_CreateContext(window);
        if (!context_)
            return Fail(error,
                        std::string("cannot create an OpenGL 3.3 core or ES 3.0 context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(window, context_);
        PinGlDriver();
        // Asks the context that was really created, since the shaders must be written in its
        // dialect. epoxy_gl_version gives major * 10 + minor, so 3.3 reads as 33.
        dialect_ = epoxy_is_desktop_gl() ? ShaderDialect::Glsl330 : ShaderDialect::GlslEs300;
        if (dialect_ == ShaderDialect::Glsl330 && epoxy_gl_version() < 33)
            return Fail(error,
                        "OpenGL 3.3 is required, the driver offers " + std::to_string(epoxy_gl_version()));
        if (dialect_ == ShaderDialect::GlslEs300 && epoxy_gl_version() < 30)
            return Fail(error,
                        "OpenGL ES 3.0 is required, the driver offers " + std::to_string(epoxy_gl_version()));
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        std::string err;
        if (!shaders_.Build(dialect_, err)) return Fail(error, err);

        // Shadow map: smaller on a software GL, where filling it is a large part of the frame.
        const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        device_ = std::string(version ? version : "?") + " / " + (gpu ? gpu : "?");
        software_ = gpu && (std::strstr(gpu, "llvmpipe") || std::strstr(gpu, "softpipe"));
        shadowSize_ = software_ ? 1024 : 2048;
        // The software GL allocates and frees large bin buffers every frame; keep freed memory
        // instead of handing it back to the system and faulting it in again (half its time).
        if (software_) {
            mallopt(M_TRIM_THRESHOLD, 512 << 20);
            mallopt(M_TOP_PAD, 64 << 20);
            mallopt(M_MMAP_THRESHOLD, 256 << 20);
        }
        // Multisampling: 4 samples where the driver has them; BRAWL_MSAA=N picks another count
        // (0 turns it off).
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        int want = 4;
        if (const char* env = std::getenv("BRAWL_MSAA")) want = std::atoi(env);
        // Clamped to what the driver can do: 8 asked of a driver with 4 gives 4, and a negative
        // count gives 0. Text that isn't a number reads as 0 too, which turns multisampling off.
        samples_ = std::clamp(want, 0, int(maxSamples));
        if (samples_ == 1) samples_ = 0;

        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear filtering together with the compare mode below makes a lookup blend neighbouring
        // depth comparisons, which the shader counts on for its soft edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so the draw and read buffers are switched off; otherwise
        // desktop GL can report the framebuffer as incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return Fail(error, "shadow framebuffer incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Streaming buffer for world quads and the 2D batch.
        glGenVertexArrays(1, &quadVao_);
        glGenBuffers(1, &quadVbo_);
        glBindVertexArray(quadVao_);
        // Bound before the pointer calls because each of them records the buffer bound at that
        // moment. Later uploads refill this same buffer, so the vertex array needs no second
        // description.
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              (void*)offsetof(QuadVertex, color));
        glBindVertexArray(0);
        // Stays without attributes: the sky's vertices come from gl_VertexID, but a core profile
        // still requires a bound vertex array for drawing.
        glGenVertexArrays(1, &skyVao_);
        glGenBuffers(1, &instanceVbo_);
        // Meshes without colours of their own read white.
        glVertexAttrib4f(VertexColorAttrib, 1, 1, 1, 1);

        if (offscreenW > 0 && !MakeOffscreen(offscreenW, offscreenH, error)) return false;
        return true;
    }

    // Opens a frame: fixes its size, resets the per-frame records and clears the target. The w and
    // h passed in are overwritten in both cases, by the offscreen size or by the window's drawable
    // size in pixels.
    void BeginFrame(int w, int h) override {
        SDL_GL_MakeCurrent(window_, context_);
        if (offscreen_) {
            w = offW_;
            h = offH_;
        } else {
            SDL_GL_GetDrawableSize(window_, &w, &h); // the window's own size wins
        }
        width_ = w;
        height_ = h;
        ++frame_;
        stats = {};
        // Matches the unbind below. Evict may have deleted the texture remembered here, and GL can
        // hand its name out again.
        boundTexture_ = 0;
        resolved_ = false;
        // Comes before Target() is asked, because a failure in here sets samples_ to 0 and so
        // changes where the frame is drawn.
        if (samples_ > 0) EnsureMultisampleTarget(w, h);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, Target());
        glViewport(0, 0, w, h);
        // glClear obeys the scissor rectangle and the depth mask, so leftover state could keep
        // part of the target from being cleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Draws one camera's view in a fixed order: shadow map, background, opaque runs, transparent
    // runs, particles, labels. The colour of earlier views stays when frame.clear is off, while
    // depth is cleared either way. list and view must belong together, as the indices in view
    // point into list's items.
    void DrawView(const FrameSetup& frame, const RenderList& list, const PreparedView& view,
                  const DrawWorld& worldQuads) override {
        ++stats.cameras;
        stats.items += list.size();
        stats.culled += view.culled;
        const auto& items = list.items();
        // Without casters the shadow variants aren't picked either, so a shadow map left from
        // another view isn't sampled.
        const bool shadows = view.hasShadows && !view.casters.empty();

        // Every instance of the view in one buffer: the casters', the opaque, the transparent.
        instances_.clear();
        casterRuns_.clear();
        opaqueRuns_.clear();
        transparentRuns_.clear();
        if (shadows) BuildRuns(items, view.casters, false, casterRuns_);
        BuildRuns(items, view.opaque, shadows, opaqueRuns_);
        BuildRuns(items, view.transparent, shadows, transparentRuns_);
        // One upload after all three lists are built, since firstInstance counts through the
        // shared array. With 10 drawable casters and 30 drawable opaque items, the first
        // transparent run starts at instance 40.
        if (!instances_.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(),
                         GL_STREAM_DRAW);
        }

        // Shadow pass.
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
            // Pushes the stored depth away from the light, more on slanted faces, so a surface is
            // less likely to shadow itself. It works together with the bias and the normal offset
            // in the scene shaders.
            glPolygonOffset(1.5f, 3.f);
            Program& depth = shaders_.depth;
            glUseProgram(depth.id);
            glUniformMatrix4fv(depth.Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(view.lightViewProj));
            for (const Run& r : casterRuns_) {
                glBindVertexArray(r.mesh->vao);
                PointInstances(r.firstInstance);
                glDrawElementsInstanced(GL_TRIANGLES, r.mesh->count, GL_UNSIGNED_INT, nullptr,
                                        GLsizei(r.count));
                ++stats.drawCalls;
            }
            stats.shadowCasters += view.casters.size();
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, Target());
        }

        glViewport(0, 0, width_, height_);
        const Mat4 viewProj = frame.camera.ViewProjection();
        const Vec3 ld = math::Normalized(frame.light.direction);
        const Color lc = LinearColor(frame.light.color, frame.light.intensity);
        glDepthMask(GL_TRUE);
        if (frame.clear && frame.sky.gradient) {
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(frame, viewProj, ld, lc);
        } else if (frame.clear) {
            const Color c = frame.clearColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Keeps the picture of the cameras drawn before and lets this one draw over it,
            // whatever their depths were.
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        const Color& sky = frame.light.skyAmbient;
        const Color& gr = frame.light.groundAmbient;
        const Vec3 cp = frame.camera.position;
        // A shadow texel in metres (the light's projection scales x by 1 / its half-width), and
        // the normal offset: two texels.
        const Mat4& lv = view.lightViewProj;
        // Takes row 0 of the matrix (GLM indexes the column first), whose length is 1 / half-width
        // for an orthographic light. For a half-width of 20 m and a 2048 map, perMetre is 0.05, a
        // texel is 2 / (0.05 * 2048) = 0.0195 m and the offset 0.039 m.
        const float perMetre = glm::length(Vec3(lv[0][0], lv[1][0], lv[2][0]));
        const float normalOffset = perMetre > 0 ? 2.f * 2.f / (perMetre * float(shadowSize_)) : 0.f;
        const SkySetup& sk = frame.sky;
        // An end equal to the start would divide by zero, and one before it would turn the fog
        // round. Strength 0 then switches fog off, and also makes water reflect the ambient sky
        // colour instead of the gradient.
        const bool fog = sk.gradient && sk.fogEnd > sk.fogStart;
        // Uniform values belong to a program, so all the variants need them again for each view.
        // DrawRun then sets only what depends on the material.
        for (Program& p : shaders_.scene) {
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
            glUniform2f(p.Loc("uShadowTexel"), 1.f / float(shadowSize_), 1.f / float(shadowSize_));
            glUniform1f(p.Loc("uShadowNormalOffset"), normalOffset);
            glUniform3f(p.Loc("uFogColor"), sk.horizon.r, sk.horizon.g, sk.horizon.b);
            glUniform3f(p.Loc("uZenith"), sk.zenith.r, sk.zenith.g, sk.zenith.b);
            glUniform3f(p.Loc("uFog"), sk.fogStart, fog ? 1.f / (sk.fogEnd - sk.fogStart) : 0.f,
                        fog ? sk.fogStrength : 0.f);
            glUniform1i(p.Loc("uTex"), 0);
            glUniform1i(p.Loc("uShadowMap"), 1);
        }
        // The loop above called glUseProgram directly; a stale current_ could make DrawRun skip
        // its own call and draw with the wrong variant.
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
        for (const Run& r : opaqueRuns_)
            DrawRun(r);

        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
        // 1 * 0.5 = 1, where the colour factors would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are tested against the opaque scene but don't hide one another by
        // depth; their overlap is right only if view.transparent is already in drawing order.
        glDepthMask(GL_FALSE);
        for (const Run& r : transparentRuns_)
            DrawRun(r);
        stats.drawn += view.opaque.size() + view.transparent.size();

        DrawWorldBatches(viewProj, worldQuads);
        DrawWorldQuads(frame, viewProj, worldQuads);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Draws the whole 2D batch from a single upload. Vertices are copied one for one and in order,
    // so each batch's firstVertex fits the converted array as it stands.
    void DrawOverlay(const Draw2D& batch) override {
        if (batch.Empty()) return;
        const auto& src = batch.vertices();
        verts_.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            verts_[i] = {Vec3(src[i].pos, 0), src[i].uv, src[i].color};
        glBindFramebuffer(GL_FRAMEBUFFER, Target());
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Program& quad = shaders_.quad;
        glUseProgram(quad.id);
        current_ = nullptr;
        // Maps x 0..width and y 0..height to the screen with the origin at the lower left, as
        // Draw2D defines it; glScissor counts from the same corner, so clips need no flip.
        const Mat4 mvp = glm::ortho(0.f, float(width_), 0.f, float(height_), -1.f, 1.f);
        glUniformMatrix4fv(quad.Loc("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1i(quad.Loc("uTex"), 0);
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

    // Presents the frame. With no window to swap, glFinish waits for the GPU instead, so a time
    // measured around the frame includes the drawing. Evict runs last, when this frame's meshes
    // and textures have been used.
    void EndFrame() override {
        Resolve();
        if (!offscreen_)
            SDL_GL_SwapWindow(window_);
        else
            glFinish();
        Evict();
    }

    // Reads the finished picture; for a window this has to happen before EndFrame, since the swap
    // leaves the back buffer undefined. It fails before the first BeginFrame, when the size is
    // still 0. GL delivers the bottom row first, four bytes a pixel without padding.
    bool ReadPixels(ImageData& out) override {
        if (width_ <= 0 || height_ <= 0) return false;
        Resolve();
        out.width = width_;
        out.height = height_;
        out.rgba.resize(size_t(width_) * size_t(height_) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ ? resolveFbo_ : 0);
        if (!offscreen_) glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        return glGetError() == GL_NO_ERROR;
    }

private:
    bool Fail(std::string* error, const std::string& msg) {
        if (error) *error = msg;
        return false;
    }

    // Where the frame is drawn: the multisampled buffer, else the offscreen one or the window.
    GLuint Target() const { return samples_ > 0 ? msaaFbo_ : (offscreen_ ? resolveFbo_ : 0); }

    // Copies the multisampled frame into the offscreen buffer or the window, once a frame.
    void Resolve() {
        // The flag matters when a screenshot resolves before EndFrame: the frame is then copied
        // only once. Anything drawn after that copy would be missing from the result.
        if (samples_ <= 0 || resolved_) return;
        resolved_ = true;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreen_ ? resolveFbo_ : 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, Target());
    }

    // Makes the multisampled buffers on first use and gives them new storage whenever the size
    // changes, keeping the same object names. It leaves framebuffer 0 bound when it has worked, so
    // the caller has to bind Target() afterwards.
    void EnsureMultisampleTarget(int w, int h) {
        if (msaaFbo_ && w == msaaW_ && h == msaaH_) return;
        if (!msaaFbo_) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        msaaW_ = w;
        msaaH_ = h;
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, std::max(1, w), std::max(1, h));
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, std::max(1, w),
                                         std::max(1, h));
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No multisampling then: draw straight into the target.
            std::fprintf(stderr, "brawl: multisampled framebuffer incomplete, anti-aliasing off\n");
            glDeleteFramebuffers(1, &msaaFbo_);
            glDeleteRenderbuffers(1, &msaaColor_);
            glDeleteRenderbuffers(1, &msaaDepth_);
            msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
            samples_ = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Builds the framebuffer used in place of the window's. With multisampling it only receives
    // the resolved colour; without, the frame is drawn straight into it, which is why it has a
    // depth buffer.
    bool MakeOffscreen(int w, int h, std::string* error) {
        offscreen_ = true;
        offW_ = w;
        offH_ = h;
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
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

    // Returns the GPU copy of a mesh, building or refreshing it when its version differs from the
    // one stored. The result is null when no triangle is left to draw, and the empty copy is
    // remembered, so that mesh isn't processed again until its version changes or the copy is
    // evicted.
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
        // Colours count only when there is one for each vertex; a partial list is ignored as a
        // whole. Missing normals and texture coordinates stay zero instead.
        const bool colored = mesh.colors.size() == n && n > 0;
        // Position 3, normal 3 and texture coordinate 2 make 8 floats (32 bytes); a colour adds 4
        // for 12 floats (48 bytes). The pointer offsets 12, 24 and 32 below are the byte positions
        // of normal, coordinate and colour.
        const size_t stride = colored ? 12 : 8;
        std::vector<float> data(n * stride, 0.f);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * stride];
            const Vec3& p = mesh.vertices[i];
            d[0] = p.x, d[1] = p.y, d[2] = p.z;
            if (i < mesh.normals.size())
                d[3] = mesh.normals[i].x, d[4] = mesh.normals[i].y, d[5] = mesh.normals[i].z;
            if (i < mesh.uv.size()) d[6] = mesh.uv[i].x, d[7] = mesh.uv[i].y;
            if (colored) {
                const Color& c = mesh.colors[i];
                d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
            }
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
        // The element buffer binding is stored in the vertex array, so it must be made while g.vao
        // is bound, and drawing then needs no further bind.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        const GLsizei bytes = GLsizei(stride * sizeof(float));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bytes, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, (void*)12);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bytes, (void*)24);
        if (colored) {
            glEnableVertexAttribArray(VertexColorAttrib);
            glVertexAttribPointer(VertexColorAttrib, 4, GL_FLOAT, GL_FALSE, bytes, (void*)32);
        } else {
            // A mesh that had colours before a refresh would otherwise keep reading them from the
            // new, shorter layout. Disabled, the attribute falls back to the white set in Init.
            glDisableVertexAttribArray(VertexColorAttrib);
        }
        // The per-instance attributes read the shared instance buffer; each run points them at
        // its own instances.
        for (GLuint a = InstanceFirstAttrib; a < InstanceFirstAttrib + InstanceAttribs; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.count = GLsizei(idx.size());
        g.version = mesh.version();
        return g.count ? &g : nullptr;
    }

    // Points the bound mesh's instance attributes at instance `first` of the instance buffer.
    void PointInstances(uint32_t first) {
        // GL 3.3 has no draw call with a first-instance argument, so the offset goes into the
        // attribute pointers. For first = 3 the base is 3 * 116 = 348 bytes, and the colour, 100
        // bytes into an instance, starts at 448.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t base = size_t(first) * sizeof(Instance);
        const GLsizei st = sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(InstanceFirstAttrib + c, 4, GL_FLOAT, GL_FALSE, st,
                                  (void*)(base + offsetof(Instance, model) + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(InstanceFirstAttrib + 4 + c, 3, GL_FLOAT, GL_FALSE, st,
                                  (void*)(base + offsetof(Instance, normal) + c * 12));
        glVertexAttribPointer(InstanceFirstAttrib + 7, 4, GL_FLOAT, GL_FALSE, st,
                              (void*)(base + offsetof(Instance, color)));
    }

    // Maps a material to an index into ShaderSet::scene. Shadings other than Lit and Water are
    // drawn unlit, which is always index 2, because the test for mode 1 drops the shadow bit.
    static int ProgramFor(const DrawItem& it, const Material& mat, bool shadows) {
        int mode = 1;
        if (mat.shading == Shading::Lit) mode = 0;
        if (mat.shading == Shading::Water) mode = 2;
        return mode * 2 + (shadows && it.receiveShadows && mode != 1 ? 1 : 0);
    }

    // Whether `b` can join the instanced call of `a`: same mesh, program and material state
    // other than the colour.
    static bool SameRun(const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh || a.twoSided != b.twoSided || a.receiveShadows != b.receiveShadows)
            return false;
        const Material& ma = a.material ? *a.material : *Material::Default();
        const Material& mb = b.material ? *b.material : *Material::Default();
        // A shared material settles it without the long comparison, which is there for separate
        // materials that differ only in colour. The colour may differ because it travels per
        // instance.
        if (&ma == &mb) return true;
        // A uniform that DrawRun sets from the material has to be compared here; if one were left
        // out, the later items of a run would be drawn with the first one's value.
        return ma.shading == mb.shading && ma.mainTexture == mb.mainTexture &&
               ma.mainTextureScale == mb.mainTextureScale && ma.mainTextureOffset == mb.mainTextureOffset &&
               ma.worldUV == mb.worldUV && ma.sideColor == mb.sideColor && ma.Fill() == mb.Fill() &&
               ma.fillParameter.empty() == mb.fillParameter.empty();
    }

    // Groups consecutive items of `ids` that can share a call, appending their instances.
    void BuildRuns(const std::vector<DrawItem>& items, const std::vector<uint32_t>& ids, bool shadows,
                   std::vector<Run>& out) {
        // Only neighbours are joined, so the order of ids is kept: meshes A, A, B, A give runs of
        // 2, 1 and 1. Transparent items depend on that order.
        for (uint32_t i : ids) {
            const DrawItem& it = items[i];
            GpuMesh* m = Upload(*it.mesh);
            if (!m) continue;
            if (out.empty() || out.back().mesh != m || !SameRun(*out.back().item, it)) {
                const Material& mat = it.material ? *it.material : *Material::Default();
                Run r;
                r.mesh = m;
                r.item = &it;
                // Where this run's instances will start; each drawable item appends exactly one,
                // so a run stays contiguous.
                r.firstInstance = uint32_t(instances_.size());
                r.program = ProgramFor(it, mat, shadows);
                out.push_back(r);
            }
            ++out.back().count;
            const Material& mat = it.material ? *it.material : *Material::Default();
            Instance& inst = instances_.emplace_back();
            std::memcpy(inst.model, glm::value_ptr(it.world), sizeof inst.model);
            // The inverse transpose keeps normals perpendicular under uneven scale: a world matrix
            // scaled by (2, 1, 1) gives a normal matrix scaled by (0.5, 1, 1). The length doesn't
            // matter, as the vertex shader normalizes.
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.world)));
            std::memcpy(inst.normal, glm::value_ptr(nm), sizeof inst.normal);
            inst.color[0] = mat.color.r;
            inst.color[1] = mat.color.g;
            inst.color[2] = mat.color.b;
            inst.color[3] = mat.color.a;
        }
    }

    // Binds tex, uploading it if its version has moved, and takes white for null. Texture unit 0
    // must be the active one, since that is the unit boundTexture_ describes.
    void BindTexture(const Texture* tex) {
        if (!tex) tex = Texture::White().get();
        GpuTexture& g = textures_[tex->id()];
        g.lastUsed = frame_;
        if (!g.id) glGenTextures(1, &g.id);
        if (boundTexture_ != g.id) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            boundTexture_ = g.id;
        }
        const bool mipmaps = tex->wrap == TextureWrap::Repeat && tex->filter == TextureFilter::Linear;
        if (g.version != tex->version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (tex->width() > 0 && tex->height() > 0)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, tex->pixels().data());
            else {
                const uint8_t white[4] = {255, 255, 255, 255};
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
            }
            // Tiled surface textures shrink smoothly into the distance.
            if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            g.version = tex->version();
        }
        // Sampler state only when it changes: the software GL rebuilds state on every change.
        const GLint f = tex->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        const GLint w = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        if (g.filter != f) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            g.filter = f;
        }
        if (g.wrap != w) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
            g.wrap = w;
        }
    }

    // Issues one run as a single instanced call. It takes the material values from the run's first
    // item, which SameRun has matched against the others, and relies on DrawView for blending,
    // depth state and the per-view uniforms.
    void DrawRun(const Run& r) {
        const DrawItem& it = *r.item;
        const Material& mat = it.material ? *it.material : *Material::Default();
        const bool twoSided = it.twoSided || mat.shading == Shading::Sprite;
        if (twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        Program& p = shaders_.scene[r.program];
        if (current_ != &p) {
            glUseProgram(p.id);
            current_ = &p;
        }
        glUniform4f(p.Loc("uUVTransform"), mat.mainTextureScale.x, mat.mainTextureScale.y,
                    mat.mainTextureOffset.x, mat.mainTextureOffset.y);
        // Fragments whose mesh u exceeds uFill are discarded: at 0.25 only the part with u up to
        // 0.25 remains. 2 lies beyond a 0..1 range, so a mesh in that range loses nothing when its
        // material has no fill parameter.
        glUniform1f(p.Loc("uFill"), mat.fillParameter.empty() ? 2.f : mat.Fill());
        glUniform1f(p.Loc("uWorldUV"), mat.worldUV);
        glUniform3f(p.Loc("uSideColor"), mat.sideColor.r, mat.sideColor.g, mat.sideColor.b);
        BindTexture(mat.mainTexture.get());
        glBindVertexArray(r.mesh->vao);
        PointInstances(r.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, r.mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(r.count));
        ++stats.drawCalls;
        stats.triangles += size_t(r.mesh->count / 3) * r.count;
    }

    // Paints the gradient behind everything and hands back depth writing and depth testing
    // switched on. The shader unprojects each corner at the near and far plane through the inverse
    // matrix to find its view direction.
    void DrawSky(const FrameSetup& frame, const Mat4& viewProj, const Vec3& lightDir,
                 const Color& lightColor) {
        const SkySetup& s = frame.sky;
        Program& p = shaders_.sky;
        glUseProgram(p.id);
        current_ = nullptr;
        const Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(p.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3f(p.Loc("uZenith"), s.zenith.r, s.zenith.g, s.zenith.b);
        glUniform3f(p.Loc("uHorizon"), s.horizon.r, s.horizon.g, s.horizon.b);
        glUniform3f(p.Loc("uBelow"), s.below.r, s.below.g, s.below.b);
        glUniform3f(p.Loc("uSunDir"), -lightDir.x, -lightDir.y, -lightDir.z);
        glUniform3f(p.Loc("uSunColor"), lightColor.r * s.sunGlow, lightColor.g * s.sunGlow,
                    lightColor.b * s.sunGlow);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao_);
        // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that contains
        // the whole -1..1 square, so no vertex buffer is needed.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    // Particle batches: one call per texture and blend mode, depth-tested, no depth write.
    void DrawWorldBatches(const Mat4& viewProj, const DrawWorld& dw) {
        bool any = false;
        for (const WorldBatch& b : dw.batches())
            any = any || !b.vertices.empty();
        if (!any) return;
        Program& quad = shaders_.quad;
        glUseProgram(quad.id);
        current_ = nullptr;
        glUniformMatrix4fv(quad.Loc("uMVP"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(quad.Loc("uTex"), 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        for (const WorldBatch& b : dw.batches()) {
            if (b.vertices.empty()) continue;
            static_assert(sizeof(WorldVertex) == sizeof(QuadVertex));
            // Each upload replaces the whole buffer, so every batch is drawn from vertex 0 before
            // the next one is uploaded. The bytes go up unconverted, which works only while both
            // vertex types share one layout.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(WorldVertex)),
                         b.vertices.data(), GL_STREAM_DRAW);
            // Additive blending adds the colour weighted by its alpha and leaves the target's
            // alpha as it was.
            if (b.additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            BindTexture(b.texture.get());
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertices.size()));
            ++stats.drawCalls;
            stats.particleQuads += b.vertices.size() / 6;
        }
        // DrawWorldQuads doesn't set a blend function, so an additive last batch would otherwise
        // carry over to the labels.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(0);
    }

    // Labels: far to near (a label's quads keep their order), one call for each run of quads
    // with the same texture and depth test.
    void DrawWorldQuads(const FrameSetup& frame, const Mat4& viewProj, const DrawWorld& dw) {
        const auto& quads = dw.quads();
        if (quads.empty()) return;
        order_.resize(quads.size());
        depth_.resize(quads.size());
        const Vec3 fwd = frame.camera.forward();
        for (size_t i = 0; i < quads.size(); ++i) {
            order_[i] = uint32_t(i);
            // Depth runs along the camera's forward axis. A grouped quad takes its label's anchor,
            // so the whole label gets one depth; a single quad uses its own centre.
            const Vec3 at = quads[i].group ? quads[i].anchor : quads[i].center();
            depth_[i] = glm::dot(at - frame.camera.position, fwd);
        }
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            if (quads[a].depthTest != quads[b].depthTest) return quads[a].depthTest; // on-top ones last
            // Farther first. Labels at equal depth are kept apart by the group number, and the
            // stable sort leaves quads of one label in issue order: a plate issued before its text
            // stays under it.
            if (depth_[a] != depth_[b]) return depth_[a] > depth_[b];
            return quads[a].group < quads[b].group;
        });
        verts_.clear();
        for (uint32_t i : order_) {
            const WorldQuad& q = quads[i];
            static constexpr int tri[6] = {0, 1, 2, 0, 2, 3};
            for (int k : tri)
                verts_.push_back({q.corners[k], q.uv[k], q.colors[k]});
        }
        Program& quad = shaders_.quad;
        glUseProgram(quad.id);
        current_ = nullptr;
        glUniformMatrix4fv(quad.Loc("uMVP"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(quad.Loc("uTex"), 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(QuadVertex)), verts_.data(),
                     GL_STREAM_DRAW);
        // order_[k] owns vertices k * 6 to k * 6 + 5. A run ends where the texture or depth test
        // changes: textures A, A, B give calls of 12 and 6 vertices.
        for (size_t k = 0; k < order_.size();) {
            const WorldQuad& q = quads[order_[k]];
            size_t end = k + 1;
            while (end < order_.size() && quads[order_[end]].texture == q.texture &&
                   quads[order_[end]].depthTest == q.depthTest)
                ++end;
            if (q.depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            BindTexture(q.texture.get());
            glDrawArrays(GL_TRIANGLES, GLint(k * 6), GLsizei((end - k) * 6));
            ++stats.drawCalls;
            k = end;
        }
        stats.worldQuads += quads.size();
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
    }

    void Evict() {
        // Looks once in 60 frames, so a copy can outlive the limit a little: last used in frame
        // 100, it survives the check at 360 (260 unused) and goes at 420 (320 unused). If it is
        // drawn again, it is uploaded anew.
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

    // Frees the GL objects while their context is current, then the context, then the window if it
    // is owned. A context that was never made skips the GL part, which is the case after an early
    // failure in Init.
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
            if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
            if (offColor_) glDeleteRenderbuffers(1, &offColor_);
            if (offDepth_) glDeleteRenderbuffers(1, &offDepth_);
            if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
            if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
            if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
            if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
            if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
            if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
            if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
            shaders_.Release();
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    SDL_GLContext context_ = nullptr;
    ShaderDialect dialect_ = ShaderDialect::Glsl330;
    std::string device_;
    ShaderSet shaders_;
    Program* current_ = nullptr;
    GLuint boundTexture_ = 0; // on unit 0
    bool software_ = false;
    int shadowSize_ = 2048;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    bool offscreen_ = false;
    GLuint resolveFbo_ = 0, offColor_ = 0, offDepth_ = 0;
    int offW_ = 0, offH_ = 0;
    int samples_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaW_ = 0, msaaH_ = 0;
    bool resolved_ = false;
    GLuint quadVao_ = 0, quadVbo_ = 0, skyVao_ = 0, instanceVbo_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    // These vectors are scratch space kept as members: they hold on to their capacity, so frames
    // of steady size need no new memory for them.
    std::vector<QuadVertex> verts_;
    std::vector<uint32_t> order_;
    std::vector<float> depth_;
    std::vector<Instance> instances_;
    std::vector<Run> casterRuns_, opaqueRuns_, transparentRuns_;
    uint64_t frame_ = 0;
};

// SDL reads these values when it creates a window or a context, so they have to be set beforehand.
// They ask for desktop 3.3 core, or for ES 3.0 when es is set.
void SetContextAttributes(bool es = false) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

// The text ends in a newline because the defines are appended directly. ES has no default
// precision for floats in fragment shaders or for shadow samplers, so its prelude sets them.
const char* ShaderPrelude(ShaderDialect d) {
    if (d == ShaderDialect::GlslEs300)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// Builds every program once and throws the result away, to check the sources. A GL context that
// accepts the dialect must be current. Release also runs after a failure, since some programs may
// already exist.
bool CompileAllShaders(ShaderDialect d, std::string* error) {
    ShaderSet set;
    std::string err;
    const bool ok = set.Build(d, err);
    set.Release();
    if (!ok && error) *error = err;
    return ok;
}

// Wraps a window that the caller keeps owning and that must outlive the back end, whose destructor
// still makes it current. Returns null on failure, with a message if error is given.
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

std::unique_ptr<RenderBackend> CreateGlOffscreenBackend(int width, int height, std::string* error,
                                                        bool openGlEs) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        if (error) *error = "bad offscreen size " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
        // Prefer the display (Xvfb or a desktop); without one, SDL's offscreen driver over EGL.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            // Copied now, because the second attempt can overwrite SDL's error text and the
            // message reports both.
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
    SetContextAttributes(openGlEs);
    // The window only carries the context and stays at 16 x 16; the picture goes to a framebuffer
    // of the requested size.
    SDL_Window* w = SDL_CreateWindow("brawl offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16,
                                     16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        if (error) *error = std::string("cannot create a hidden OpenGL window: ") + SDL_GetError();
        return nullptr;
    }
    auto b = std::make_unique<GlBackend>();
    // The back end takes over the window here, so a failed Init destroys it too. Vsync is off
    // because an offscreen frame swaps nothing.
    if (!b->Init(w, true, false, width, height, error)) return nullptr;
    return b;
}

} // namespace engine
