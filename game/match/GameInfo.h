#pragma once
// A scene component that sets the target frame rate and draws a frame-rate counter. The counter
// is off in the shipped scenes; `toggleKey` (F2) shows and hides it.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/GUI.h"

class GameInfo : public engine::Behaviour {
    ENGINE_COMPONENT(GameInfo)
public:
    int fontSize = 30; // 10 to 60 in the editor
    bool showFPS = true;
    bool showGUI = true;
    static constexpr engine::KeyCode toggleKey = engine::KeyCode::F2;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    /// Draws the counter once.
    void DisplayFPS();
    /// "FPS: " and the rounded rate of a frame that lasted `frameSeconds`.
    static std::string FpsLabel(float frameSeconds);

    template <class V>
    void Fields(V& v) {
        v("fontSize", fontSize);
        v("showFPS", showFPS);
        v("showGUI", showGUI);
    }

private:
    std::unique_ptr<engine::ui::GUIStyle> style;
};
