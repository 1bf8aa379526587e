#include "engine/ui/GUI.h"

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

namespace engine::ui {
namespace {

constexpr std::size_t kLabelReserve = 64;   // room for a kill message without growing
constexpr std::size_t kPreparedLabels = 64; // labels made ready at the first one

struct Frame {
    std::uint64_t world = 0; // World::generation() of the world that drew them
    long frame = -1;
    // The first `count` entries are this frame's; the others keep their strings' storage for the
    // next frames, so labels drawn every frame allocate nothing once they have been seen.
    std::vector<GUI::LabelEntry> labels;
    std::size_t count = 0;
    // The layout each entry was last drawn with, redone only when its text or box changes.
    struct Layout {
        std::string text;
        TextSettings settings;
        Vec2 size{-1, -1};
        TextLayoutResult result;
    };
    std::vector<Layout> layouts;
};

Frame& Current() {
    static Frame f;
    return f;
}

long FrameNumber() {
    World* w = World::currentOrNull();
    return w ? w->time().frameCount : 0;
}

} // namespace

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    Frame& f = Current();
    // OnGUI may run several times per frame; only the latest frame's labels are kept.
    const long now = FrameNumber();
    if (now != f.frame || World::generation() != f.world) {
        f.count = 0;
        f.frame = now;
        f.world = World::generation();
    }
    if (f.labels.empty()) { // once: room for a busy frame's labels
        f.labels.resize(kPreparedLabels);
        for (GUI::LabelEntry& e : f.labels)
            e.text.reserve(kLabelReserve);
    }
    if (f.count == f.labels.size()) {
        f.labels.emplace_back();
        f.labels.back().text.reserve(kLabelReserve);
    }
    GUI::LabelEntry& e = f.labels[f.count++];
    e.rect = rect;
    e.text.assign(text);
    e.style = style;
}

std::span<const GUI::LabelEntry> GUI::Labels() {
    const Frame& f = Current();
    return {f.labels.data(), f.count};
}

void GUI::Clear() {
    Current().count = 0;
    Current().frame = -1;
}

void GUI::DrawLabels(Draw2D& draw) {
    if (Current().world != World::generation() || !World::currentOrNull()) return; // a previous world's
    const float screenH = Canvas::ScreenSize().y;
    Frame& f = Current();
    const std::shared_ptr<Font>& font = Font::Default();
    if (f.layouts.size() < f.labels.size()) {
        const std::size_t had = f.layouts.size();
        f.layouts.reserve(std::max<std::size_t>(f.labels.size(), 64)); // room for a busy HUD at once
        f.layouts.resize(f.labels.size());
        for (std::size_t i = had; i < f.layouts.size(); ++i)
            ReserveLayout(f.layouts[i].text, f.layouts[i].result);
    }
    for (std::size_t i = 0; i < f.count; ++i) {
        const GUI::LabelEntry& l = f.labels[i];
        TextSettings s;
        s.fontSize = static_cast<float>(l.style.fontSize > 0 ? l.style.fontSize : 13);
        s.alignment = l.style.alignment;
        s.wrap = l.style.wordWrap;
        const Rect screen(l.rect.x, screenH - l.rect.y - l.rect.height, l.rect.width, l.rect.height);
        if (!font || l.text.empty() || l.style.textColor.a <= 0) continue;
        Frame::Layout& c = f.layouts[i];
        if (c.text != l.text || c.settings.fontSize != s.fontSize || c.settings.alignment != s.alignment ||
            c.settings.wrap != s.wrap || c.size != screen.size()) {
            LayoutText(*font, l.text, s, screen.size(), c.result);
            c.text.assign(l.text);
            c.settings = s;
            c.size = screen.size();
        }
        DrawLayout(draw, font, c.result, s.fontSize, screen, l.style.textColor);
    }
}

} // namespace engine::ui
