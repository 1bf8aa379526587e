/*
 * Checks how Draw2D turns quads and images into vertices grouped in batches, how its clip stack
 * limits them, and how passes registered on the class draw into the instance that runs them.
 */
#include "engine/render/Draw2D.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Draw2D, BatchesRunsOfOneTextureAndClipInIssueOrder) {
    Draw2D d;
    auto a = Texture::Solid(Color::Red()), b = Texture::Solid(Color::Blue());
    d.Quad(Rect(0, 0, 10, 10), Color::White());  // white texture
    d.Quad(Rect(10, 0, 10, 10), Color::Black()); // same batch
    d.Image(Rect(0, 0, 5, 5), a);                // new batch
    d.Image(Rect(0, 0, 5, 5), b);                // new batch
    d.Image(Rect(0, 0, 5, 5), a);                // back to a: new batch, order is kept
    d.PushClip(Rect(0, 0, 100, 100));
    d.Image(Rect(0, 0, 5, 5), a); // clip starts a batch
    d.PopClip();
    d.Quad(Rect(0, 0, 1, 1), Color(1, 1, 1, 0)); // invisible: dropped
    ASSERT_EQ(d.batches().size(), 5u);
    EXPECT_EQ(d.batches()[0].vertexCount, 12u);
    EXPECT_EQ(d.batches()[2].texture, b);
    EXPECT_TRUE(d.batches()[4].clipped);
    // Six of the seven quads survive at six vertices each; the one with zero alpha adds none.
    EXPECT_EQ(d.vertices().size(), 36u);
    // The first quad's corners, in pixels, with v up.
    EXPECT_EQ(d.vertices()[0].pos, Vec2(0, 0));
    EXPECT_EQ(d.vertices()[2].pos, Vec2(10, 10));
    EXPECT_EQ(d.vertices()[2].uv, Vec2(1, 1));
}

TEST(Draw2D, NestedClipsIntersectAndAnEmptyClipDropsQuads) {
    Draw2D d;
    d.PushClip(Rect(0, 0, 100, 100));
    d.PushClip(Rect(50, 50, 100, 100));
    d.Quad(Rect(0, 0, 200, 200), Color::White());
    EXPECT_EQ(d.batches().back().clip, Rect(50, 50, 50, 50));
    // Shares no area with the clip in force, so the next quad adds no vertices.
    d.PushClip(Rect(500, 500, 10, 10));
    d.Quad(Rect(0, 0, 200, 200), Color::White());
    d.PopClip();
    d.PopClip();
    d.PopClip();
    d.PopClip(); // one too many: harmless
    d.Quad(Rect(0, 0, 1, 1), Color::White());
    // Two of the three quads were kept: 2 * 6 = 12.
    EXPECT_EQ(d.vertices().size(), 12u);
    EXPECT_FALSE(d.batches().back().clipped);
}

TEST(Draw2D, PassesRunInOrderEachFrameUntilRemoved) {
    std::vector<int> calls;
    // Registered first but with order 10, so it runs after the pass added below with the default
    // order.
    const int late = Draw2D::AddPass([&](Draw2D&, int, int) { calls.push_back(2); }, 10);
    const int early = Draw2D::AddPass([&](Draw2D& d, int w, int h) {
        calls.push_back(1);
        d.Quad(Rect(0, 0, float(w), float(h)), Color::White());
    });
    Draw2D d;
    d.RunPasses(64, 32);
    Draw2D::RemovePass(late);
    d.RunPasses(64, 32);
    // The registered passes outlive this test's locals and the lambdas refer to calls, so both
    // must be removed before the test returns.
    Draw2D::RemovePass(early);
    d.RunPasses(64, 32);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(d.vertices()[2].pos, Vec2(64, 32));
}
