#include "engine/ui/GUI.h"

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

struct Frame {
    std::uint64_t world = 0; // World::generation() of the world that drew them
    long frame = -1;
    std::vector<GUI::LabelEntry> labels;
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
        f.labels.clear();
        f.frame = now;
        f.world = World::generation();
    }
    f.labels.push_back({rect, text, style});
}

const std::vector<GUI::LabelEntry>& GUI::Labels() {
    return Current().labels;
}

void GUI::Clear() {
    Current().labels.clear();
    Current().frame = -1;
}

void GUI::DrawLabels(Draw2D& draw) {
    if (Current().world != World::generation() || !World::currentOrNull()) return; // a previous world's
    const float screenH = Canvas::ScreenSize().y;
    for (const auto& l : Current().labels) {
        TextSettings s;
        s.fontSize = static_cast<float>(l.style.fontSize > 0 ? l.style.fontSize : 13);
        s.alignment = l.style.alignment;
        s.wrap = l.style.wordWrap;
        const Rect screen(l.rect.x, screenH - l.rect.y - l.rect.height, l.rect.width, l.rect.height);
        DrawText(draw, Font::Default(), l.text, s, screen, l.style.textColor);
    }
}

} // namespace engine::ui
