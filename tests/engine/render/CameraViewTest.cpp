#include "engine/render/CameraView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
CameraView Cam(bool ortho) {
    CameraView c;
    c.position = {1, 2, -10};
    c.rotation = math::Euler(20, 30, 0);
    c.orthographic = ortho;
    c.fieldOfView = 60;
    c.orthographicSize = 4;
    c.pixelWidth = 800;
    c.pixelHeight = 600;
    return c;
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

// The left-handed world keeps its sense on screen: +X (right) lands right of centre, +Y above,
// and a point ahead has a positive depth. A missing or doubled Z mirror flips one of these.
TEST(CameraView, KeepsRightUpAndAheadOnScreenInBothProjections) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        CameraView c;
        c.orthographic = ortho;
        c.pixelWidth = 800;
        c.pixelHeight = 600;
        ExpectNear(c.WorldToScreenPoint({0, 0, 10}), {400, 300, 10});
        const Vec3 right = c.WorldToScreenPoint({1, 0, 10});
        const Vec3 up = c.WorldToScreenPoint({0, 1, 10});
        EXPECT_GT(right.x, 400);
        EXPECT_NEAR(right.y, 300, 1e-3f);
        EXPECT_GT(up.y, 300);
        EXPECT_LT(c.WorldToScreenPoint({0, 0, -5}).z, 0);
        // The GL clip space agrees: a point between the planes has a depth inside [-1, 1].
        const Vec4 clip = c.ViewProjection() * Vec4(0, 0, 10, 1);
        EXPECT_GT(clip.w, 0);
        EXPECT_LT(std::abs(clip.z / clip.w), 1.f);
    }
}

TEST(CameraView, ScreenAndWorldPointsRoundTripForATurnedCamera) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        const CameraView c = Cam(ortho);
        for (Vec3 s : {Vec3(0, 0, 5), Vec3(800, 600, 12), Vec3(123, 456, 1)}) {
            const Vec3 w = c.ScreenToWorldPoint(s);
            ExpectNear(c.WorldToScreenPoint(w), s, 2e-2f);
        }
        const ViewRay ray = c.ScreenPointToRay({400, 300});
        ExpectNear(ray.direction, c.forward());
    }
}

// An orthographic size is half the view's height: a point `size` above the centre of view sits
// at the top edge, the scale TouchCamera and the aspect fitting rely on.
TEST(CameraView, OrthographicSizeIsHalfTheViewHeight) {
    CameraView c;
    c.orthographic = true;
    c.orthographicSize = 3;
    c.pixelWidth = 1000;
    c.pixelHeight = 500;
    EXPECT_NEAR(c.WorldToScreenPoint({0, 3, 10}).y, 500, 1e-2f);
    EXPECT_NEAR(c.WorldToScreenPoint({6, 0, 10}).x, 1000, 1e-2f);
}
