// The screenshot run end to end: a scene opened by the start callback is rendered offscreen and
// its last frame written as a PNG; failures give their exit codes and no file.
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/platform/AppOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct ShotRun {
    // One folder per test: ctest runs the tests of a suite in parallel processes.
    fs::path dir =
        fs::temp_directory_path() /
        ("brawl-screenshot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    AppOptions options;
    ShotRun() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.width = 160;
        options.height = 120;
        options.frames = 3;
        options.dataDir = (dir / "data").string();
        options.screenshotPath = (dir / "shot.png").string();
    }
    ~ShotRun() { fs::remove_all(dir); }
};

// A unit cube 1 m to the right of the view's centre, lit: its pixels are red, the left half sky.
bool BuildScene(std::string*) {
    Object* cam = Object::Create("Camera");
    cam->transform().SetPosition({0, 0, -6});
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1);
    Object* cube = Object::Create("Cube");
    cube->transform().SetPosition({1.5f, 0, 0});
    auto* mr = cube->AddComponent<MeshRenderer>();
    mr->mesh = Assets::Load<Mesh>("Cube");
    mr->material()->shading = Shading::Unlit;
    mr->material()->color = Color(1, 0, 0);
    return true;
}

} // namespace

TEST(ScreenshotRun, WritesTheLastFrameOfTheSceneAsAPng) {
    ShotRun run;
    std::string dataPath; // as the run's World sees it; the run leaves no setting behind
    run.options.start = [&](std::string* e) {
        dataPath = Application::PersistentDataPath();
        return BuildScene(e);
    };
    ASSERT_EQ(RunScreenshot(run.options), 0);
    ImageData img;
    std::string err;
    ASSERT_TRUE(ReadImageFile(run.options.screenshotPath, img, &err)) << err;
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 120);
    auto px = [&](int x, int y) { return &img.rgba[(size_t(y) * 160 + size_t(x)) * 4]; };
    // Camera 6 m back with a 60 degree view: 1.5 m right is about 21 px right of the centre.
    EXPECT_GT(px(101, 60)[0], 200);
    EXPECT_LT(px(101, 60)[2], 50);
    EXPECT_GT(px(40, 60)[2], 200);
    EXPECT_LT(px(40, 60)[0], 50);
    EXPECT_EQ(dataPath, run.options.dataDir + "/");
    EXPECT_NE(Application::PersistentDataPath(), run.options.dataDir + "/");
}

TEST(ScreenshotRun, FailuresHaveTheirExitCodesAndWriteNothing) {
    {
        ShotRun run;
        run.options.start = [](std::string* e) {
            *e = "no scene called Nowhere";
            return false;
        };
        EXPECT_EQ(RunScreenshot(run.options), 2);
        EXPECT_FALSE(fs::exists(run.options.screenshotPath));
    }
    {
        ShotRun run;
        run.options.start = BuildScene;
        run.options.screenshotPath = (run.dir / "missing" / "shot.png").string();
        EXPECT_EQ(RunScreenshot(run.options), 1);
    }
    {
        ShotRun run;
        run.options.screenshotPath.clear();
        EXPECT_EQ(RunScreenshot(run.options), 1);
    }
}
