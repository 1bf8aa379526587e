// The GL back end's shaders compile and link as GLSL ES 3.00 (phones, WebGL 2) in a real
// OpenGL ES 3 context, and as GLSL 3.30 core in a desktop one. Skips, saying why, where the
// driver offers no such context (Mesa offers both under Xvfb).
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// A hidden window with a current context of the given profile, or a reason there is none.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::string why;
    Context(int profile, int major, int minor) {
        if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("no SDL video: ") + SDL_GetError();
            return;
        }
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        window = SDL_CreateWindow("shader dialect test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            why = std::string("no GL window: ") + SDL_GetError();
            return;
        }
        gl = SDL_GL_CreateContext(window);
        if (!gl)
            why = std::string("no context of that profile: ") + SDL_GetError();
        else
            SDL_GL_MakeCurrent(window, gl);
    }
    // The context's GL_VERSION string ("OpenGL ES 3.x ..." for an ES context).
    std::string Version() const {
        using GetString = const unsigned char* (*)(unsigned);
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* v = get ? get(0x1F02 /* GL_VERSION */) : nullptr;
        return v ? reinterpret_cast<const char*>(v) : "";
    }
    ~Context() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
    }
};

} // namespace

TEST(ShaderDialect, AllShadersCompileAsGlslEs300) {
    Context c(SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
    if (!c.gl) GTEST_SKIP() << "no OpenGL ES 3.0 context here (" << c.why << "); GLSL ES 3.00 not checked";
    ASSERT_EQ(c.Version().rfind("OpenGL ES 3", 0), 0u) << c.Version();
    std::string err;
    EXPECT_TRUE(CompileAllShaders(ShaderDialect::GlslEs300, &err)) << err;
    EXPECT_NE(std::string(ShaderPrelude(ShaderDialect::GlslEs300)).find("#version 300 es"),
              std::string::npos);
}

TEST(ShaderDialect, AllShadersCompileAsGlsl330Core) {
    Context c(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    if (!c.gl) GTEST_SKIP() << "no OpenGL 3.3 core context here (" << c.why << ")";
    std::string err;
    EXPECT_TRUE(CompileAllShaders(ShaderDialect::Glsl330, &err)) << err;
}

// The whole back end in an OpenGL ES 3.0 context, as a phone or a browser runs it: a lit,
// shadowed box under a gradient sky, a label and the 2D overlay land where they should.
TEST(ShaderDialect, AFrameDrawsInAnOpenGlEs3Context) {
    std::string err;
    auto backend = CreateGlOffscreenBackend(160, 120, &err, true);
    if (!backend) GTEST_SKIP() << "no OpenGL ES 3.0 offscreen context here (" << err << ")";
    ASSERT_EQ(backend->Device().rfind("OpenGL ES 3", 0), 0u) << backend->Device();
    FrameRenderer renderer(std::move(backend));
    const auto red = Material::Create(Shading::Lit, Color(0.9f, 0.1f, 0.1f));
    RenderList list;
    DrawItem box;
    box.mesh = Mesh::SharedBox().get();
    box.material = red.get();
    list.Add(box);
    std::vector<CameraPass> passes(1);
    passes[0].frame.camera.position = {0, 0, -6};
    passes[0].frame.sky.gradient = true;
    passes[0].list = &list;
    Draw2D::Frame().Quad(Rect(0, 0, 10, 10), Color(0, 1, 0));
    renderer.RenderFrame(160, 120, passes);
    ImageData img;
    ASSERT_TRUE(renderer.backend().ReadPixels(img));
    auto at = [&](int x, int y) {
        const uint8_t* p = &img.rgba[(size_t(y) * 160 + size_t(x)) * 4];
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f);
    };
    const Color centre = at(80, 60), corner = at(5, 5), sky = at(80, 115);
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_LT(centre.g, 0.2f);
    EXPECT_GT(corner.g, 0.9f);
    EXPECT_LT(corner.r, 0.1f);
    EXPECT_GT(sky.b, sky.r); // the sky's blue above the box
    EXPECT_GT(renderer.backend().stats.drawCalls, 2u);
}
