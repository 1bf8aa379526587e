/*
 * Copies the orthographic size of the best matching filter into the camera. Start does this once,
 * so a later change of the screen's shape has no effect.
 */
#include "game/control/ScreenFit.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "vesk/core/String.h"

ENGINE_DEFINE_COMPONENT(AspectRaito)

std::string AspectFilter::ToString() const {
    return Vesk::String::format("Width: {0}, Height: {1}, Aspect: {2}", {width, height, Aspect()});
}

engine::Camera* AspectRaito::Camera() {
    if (!camera_) camera_ = GetComponent<engine::Camera>();
    return camera_.get();
}

// An aspect of 0 marks "nothing chosen yet", so the first filter is taken unconditionally and an
// empty list returns the all-zero default. For a screen of 1.7, 4:3 is 0.37 away and 16:9 only
// 0.08, so 16:9 wins.
AspectFilter AspectRaito::Choose(const std::vector<AspectFilter>& filters, float a) {
    AspectFilter best;
    for (const AspectFilter& f : filters)
        if (best.Aspect() == 0 || std::abs(best.Aspect() - a) > std::abs(f.Aspect() - a)) best = f;
    return best;
}

void AspectRaito::Start() {
    // Cast before dividing: as integers, 1920 / 1080 would give 1.
    const float a = static_cast<float>(engine::Application::screenWidth()) /
                    static_cast<float>(engine::Application::screenHeight());
    const AspectFilter best = Choose(filters, a);
    if (engine::Camera* cam = Camera()) cam->orthographicSize = best.orthoSize;
    engine::Log::Info(best.ToString());
}
