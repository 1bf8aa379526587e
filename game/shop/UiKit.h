#pragma once
// Small builders for the economy screens made in code (dialogs, settings): an overlay canvas,
// panels, labels and buttons placed by anchor in canvas units.
#include "engine/math/Math.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiBuild.h"

#include <string>

namespace engine {
class Object;
namespace ui {
class Button;
class RectTransform;
class Text;
class Image;
} // namespace ui
} // namespace engine

namespace uikit {

// The overlay canvas, placement and label builders are the engine's (engine/ui/UiBuild.h).
using engine::ui::build::Canvas;
using engine::ui::build::Label;
using engine::ui::build::Place;
/// A full-size child that dims what lies under it and takes its pointers.
engine::Object* Backdrop(engine::Object* parent, const engine::Color& color = engine::Color(0, 0, 0, 0.6f));
engine::Object* Panel(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                      engine::Vec2 size, const engine::Color& color);
engine::ui::Button* Button(engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 pos, engine::Vec2 size, const std::string& label,
                           const engine::Color& color,
                           const engine::Color& labelColor = engine::Color(1, 1, 1), int fontSize = 0);
/// The label text of a button made by Button().
engine::ui::Text* ButtonLabel(engine::ui::Button* button);

namespace colors {
inline constexpr engine::Color card{0.97f, 0.96f, 0.92f, 1};
inline constexpr engine::Color ink{0.16f, 0.16f, 0.22f, 1};
inline constexpr engine::Color muted{0.42f, 0.42f, 0.5f, 1};
inline constexpr engine::Color green{0.22f, 0.72f, 0.35f, 1};
inline constexpr engine::Color orange{1.f, 0.6f, 0.12f, 1};
inline constexpr engine::Color red{0.9f, 0.28f, 0.25f, 1};
inline constexpr engine::Color blue{0.2f, 0.5f, 0.9f, 1};
inline constexpr engine::Color gold{1.f, 0.8f, 0.15f, 1};
inline constexpr engine::Color grey{0.6f, 0.62f, 0.68f, 1};
} // namespace colors

} // namespace uikit
