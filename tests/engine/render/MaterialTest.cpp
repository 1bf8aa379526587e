/*
 * Checks how a material is built from JSON text, how one is loaded from disk together with its
 * texture, and how pixels survive a trip through a PNG. Parse works on strings in memory, while
 * Load reads files the test has just written to a temporary directory, with WritePngFile supplying
 * the texture they refer to. A failure shows as a null material or false, with the reason left in
 * err. Scratch paths contain the process id, so test processes running side by side do not
 * overwrite each other's files.
 */
#include "engine/render/Material.h"
#include "engine/render/ImageFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;

TEST(Material, ParsesEveryFieldOfAMaterialFile) {
    std::string err;
    auto m = Material::Parse(R"({"shading": "Sprite", "color": "#FF800080", "textureScale": [2, 3],
                                 "floats": {"_Horizontal": 0.4}, "fill": "_Horizontal"})",
                             "Bar", "", &err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->name, "Bar");
    EXPECT_EQ(m->shading, Shading::Sprite);
    // The colour's hex pairs are in RGBA order: FF, 80, 00, 80. Green and alpha are both 0x80 =
    // 128, or about 0.502.
    EXPECT_NEAR(m->color.g, 128 / 255.f, 1e-4f);
    EXPECT_NEAR(m->color.a, 128 / 255.f, 1e-4f);
    EXPECT_EQ(m->mainTextureScale, Vec2(2, 3));
    // "fill" holds the name of a float, not a value: Fill() looks up _Horizontal and finds 0.4.
    EXPECT_FLOAT_EQ(m->Fill(), 0.4f);
    EXPECT_TRUE(m->IsTransparent());
    auto copy = m->Clone();
    // The clone must own its floats. If it shared them, this write would turn the original's fill
    // from 0.4 to 1.
    copy->SetFloat("_Horizontal", 1);
    EXPECT_FLOAT_EQ(m->Fill(), 0.4f);
    EXPECT_EQ(copy->name, "Bar (Instance)");
}

TEST(Material, RejectsBadValuesWithAMessageNamingTheMaterial) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "malformed JSON"},
        {"[1]", "JSON object"},
        {R"({"shading": "Glossy"})", "unknown shading"},
        {R"({"color": [1, 0]})", "bad color"},
        {R"({"color": "#12345"})", "bad color"},
        {R"({"floats": {"_A": "x"}})", "_A"},
        {R"({"colour": [1, 1, 1]})", "unknown key \"colour\""},
        {R"({"texture": "missing.png"})", "missing.png"},
        {R"({"worldUV": -1})", "worldUV"},
        {R"({"sideColor": "brown"})", "bad sideColor"},
        {R"({"wrap": "Mirror"})", "wrap must be"},
    };
    for (auto [json, message] : cases) {
        SCOPED_TRACE(json);
        std::string err;
        EXPECT_FALSE(Material::Parse(json, "Skin", "", &err));
        // rfind with position 0 can only match at the very start, so this is a prefix test.
        EXPECT_EQ(err.rfind("Skin: ", 0), 0u) << err;
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

TEST(Material, LoadsATextureRelativeToItsFileAndNamesTheFileOnErrors) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("brawl-material-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ImageData img{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    ASSERT_TRUE(WritePngFile((dir / "flag.png").string(), img));
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream((dir / "Flag.json").string()) << R"({"shading": "Unlit", "texture": "flag.png"})";
    std::string err;
    auto m = Material::Load((dir / "Flag.json").string(), &err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->name, "Flag");
    ASSERT_TRUE(m->mainTexture);
    // Column 1 is the second pixel written, the blue one.
    EXPECT_EQ(m->mainTexture->GetPixel(1, 0), (Color32{0, 0, 255, 255}));

    // A texture laid over the world repeats; "wrap" says so for any other.
    std::ofstream((dir / "Tiles.json").string())
        << R"({"texture": "flag.png", "worldUV": 2, "sideColor": [0.5, 0.4, 0.3, 1]})";
    auto tiles = Material::Load((dir / "Tiles.json").string(), &err);
    ASSERT_TRUE(tiles) << err;
    EXPECT_FLOAT_EQ(tiles->worldUV, 2.f);
    EXPECT_EQ(tiles->sideColor, Color(0.5f, 0.4f, 0.3f, 1));
    EXPECT_EQ(tiles->mainTexture->wrap, TextureWrap::Repeat);
    // Both materials use the same flag.png, so loading Tiles with Repeat must not change the wrap
    // mode of the texture m already holds.
    EXPECT_EQ(m->mainTexture->wrap, TextureWrap::Clamp);
    std::ofstream((dir / "Wrapped.json").string()) << R"({"texture": "flag.png", "wrap": "Repeat"})";
    auto wrapped = Material::Load((dir / "Wrapped.json").string(), &err);
    ASSERT_TRUE(wrapped) << err;
    EXPECT_EQ(wrapped->mainTexture->wrap, TextureWrap::Repeat);

    // A value of the wrong type, here a number, gets the same message as an unknown name.
    std::ofstream((dir / "Bad.json").string()) << R"({"shading": 3})";
    EXPECT_FALSE(Material::Load((dir / "Bad.json").string(), &err));
    EXPECT_NE(err.find("Bad.json: unknown shading"), std::string::npos) << err;
    EXPECT_FALSE(Material::Load((dir / "None.json").string(), &err));
    EXPECT_NE(err.find("None.json: cannot open"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

// Rows are stored bottom-up; a PNG is top-down. Writing and reading back must keep the bottom
// row at the bottom, or every screenshot and loaded texture comes out upside down.
TEST(ImageFile, PngRoundTripKeepsPixelsAndRowOrder) {
    const auto path =
        (std::filesystem::temp_directory_path() / ("brawl-roundtrip-" + std::to_string(::getpid()) + ".png"))
            .string();
    // The half-transparent pixel also shows that colours are not scaled by alpha on the way.
    ImageData img{1, 2, {10, 20, 30, 255, /* top row: */ 200, 100, 50, 128}};
    ASSERT_TRUE(WritePngFile(path, img));
    ImageData back;
    ASSERT_TRUE(ReadImageFile(path, back));
    EXPECT_EQ(back.width, 1);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    std::filesystem::remove(path);

    std::string err;
    EXPECT_FALSE(WritePngFile("/nonexistent-dir/x.png", img, &err));
    EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos);
    // An image with no pixels is refused even though the path itself can be written.
    EXPECT_FALSE(WritePngFile(path, ImageData{}, &err));
    EXPECT_FALSE(ReadImageFile("/nonexistent-dir/x.png", back, &err));
    EXPECT_NE(err.find("cannot read"), std::string::npos);
}
