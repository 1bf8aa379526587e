#pragma once
// Immediate-mode labels for OnGUI handlers (debug counters and the like). Rectangles are in screen
// pixels with the origin at the upper left, y down; the labels of the latest frame are drawn over
// the canvases.
#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <span>
#include <string>

namespace engine {
class Draw2D;
}

namespace engine::ui {

struct GUIStyle {
    int fontSize = 0; ///< 0: the default size (13 px)
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
};

class GUI {
public:
    struct LabelEntry {
        Rect rect; ///< as given: origin upper left, y down
        std::string text;
        GUIStyle style;
    };

    static void Label(const Rect& rect, const std::string& text, const GUIStyle& style = {});
    /// The labels of the latest frame that drew any (valid until the next Label or Clear).
    static std::span<const LabelEntry> Labels();
    static void DrawLabels(Draw2D& draw);
    static void Clear();
};

} // namespace engine::ui
