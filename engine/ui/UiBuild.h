#pragma once
// Small builders for screens made in code: an overlay canvas, and rectangles and labels placed by
// anchor in canvas units. Used by the test ad network's cards and by the game's code-built screens.
#include "engine/math/Math.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace engine {
class Object;
}

namespace engine::ui {
class RectTransform;
class Text;

namespace build {
/// An overlay canvas (1920 x 1080 reference, matching width and height equally) drawn at `order`.
Object* Canvas(const std::string& name, int order, Object* parent = nullptr);
/// The object's rectangle (added when missing) anchored and pivoted at `anchor`, offset by `pos`.
RectTransform* Place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size);
/// A text child placed as Place() does.
Text* Label(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, int fontSize, const Color& color,
            TextAnchor align = TextAnchor::MiddleCenter);
} // namespace build
} // namespace engine::ui
