#pragma once
// A string drawn in the element's rectangle with the bundled font (or another): size, colour,
// alignment, line breaks and word wrap.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>

namespace engine::ui {

class Font;

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14; ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true; ///< break lines wider than the rectangle
    float lineSpacing = 1.f;
    std::shared_ptr<Font> font; ///< null: the bundled font

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    Text() { raycastTarget = false; } // labels on buttons must not take the button's clicks
    std::shared_ptr<Font> activeFont() const;
    /// Size of the text without wrapping, in canvas units.
    Vec2 PreferredSize() const;
    void DrawAt(Draw2D& draw, const Rect& screen, Vec2 pixelScale, const Color& colour) override;

private:
    // Made with room for the texts a label shows as a match plays (ReserveLayout), so a label first
    // shown late in a match (it was made with the scene) lays out without growing.
    struct LayoutCache {
        LayoutCache();
        bool valid = false;
        const Font* font = nullptr;
        std::string text;
        TextSettings settings;
        Vec2 size{0, 0};
        TextLayoutResult layout;
    } cache;
};

/// Room in a kept layout and its text for the texts a label shows as a match plays (a score that
/// gains digits, a name tag's new name), made when the label is first laid out.
void ReserveLayout(std::string& text, TextLayoutResult& layout);

/// Draws `text` laid out in `screen` (pixels, settings in pixels) from the glyph atlas of `font`.
void DrawText(Draw2D& draw, const std::shared_ptr<Font>& font, const std::string& text,
              const TextSettings& pixelSettings, const Rect& screen, const Color& colour);
/// Draws a layout made at `pixelSize` (relative to `screen`'s lower-left corner).
void DrawLayout(Draw2D& draw, const std::shared_ptr<Font>& font, const TextLayoutResult& layout,
                float pixelSize, const Rect& screen, const Color& colour);

} // namespace engine::ui
