/*
 * Writes a scene file into a temporary assets folder, loads it through SceneManager, and reads the
 * fields back from the live components. It covers nested values, enums given as numbers, colours
 * given as hex strings, an empty list and a reference between objects. The assets folder must be
 * set, a World must exist and the component types must be registered before the load.
 */
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace engine::ui;

// A HUD written as scene data: every UI field loads by its name, references included.
TEST(UiSceneLoad, AHudLoadsFromSceneJsonWithItsFieldsAndReferences) {
    testing_support::TempDir dir;
    // The assets folder is a global setting, so the old one is kept here and put back at the end
    // for the tests that follow.
    const std::string oldAssets = AssetsDir();
    SetAssetsDir(dir.str());
    World world;
    // The scene names its components by type string, and registration is what connects those
    // strings to classes.
    RegisterUiComponents();
    // Objects refer to each other by id, in any order: the joystick's handle is 5, an object
    // listed after it.
    dir.Write("scenes/Hud.json", R"({"objects": [
        {"id": 1, "name": "Canvas", "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "sortingOrder": 2}}]},
        {"id": 2, "name": "Action", "parent": 1, "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                                 "anchoredPosition": [-20, 20], "sizeDelta": [160, 160]}},
            {"type": "Image", "fields": {"color": "#ff0000ff", "type": 1, "fillAmount": 0.5}},
            {"type": "Button", "fields": {"interactable": false, "colors": {"pressedColor": "#00ff00ff"}}},
            {"type": "ButtonShortcut", "fields": {"keys": [], "attackKey": false, "gamepadA": false}}]},
        {"id": 3, "name": "Label", "parent": 2, "components": [
            {"type": "RectTransform"},
            {"type": "Text", "fields": {"text": "HIT", "fontSize": 40, "alignment": 4}}]},
        {"id": 4, "name": "Stick", "parent": 1, "components": [
            {"type": "RectTransform"},
            {"type": "OnScreenJoystick", "fields": {"movementRange": 80, "deadZone": 0.2, "handle": 5}}]},
        {"id": 5, "name": "Knob", "parent": 4, "components": [{"type": "RectTransform"}]}
    ]})");
    // The scene is asked for by bare name, which stands for scenes/Hud.json in the assets folder.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Hud"));
    Object* canvas = SceneManager::GetActiveScene().FindRoot("Canvas");
    // The lookups are asserted because the lines below dereference them.
    ASSERT_NE(canvas, nullptr);
    Object* action = canvas->FindChild("Action");
    ASSERT_NE(action, nullptr);
    // Anchored and pivoted at the lower right: 1280 - 20 - 160 = 1100 from the left and 20 up, at
    // a canvas scale of 1.
    EXPECT_EQ(action->GetComponent<RectTransform>()->ScreenRect(), Rect(1100, 20, 160, 160));
    // Enums are stored as their number, so 1 must arrive as Filled, and the label's 4 below as
    // MiddleCenter.
    EXPECT_EQ(action->GetComponent<Image>()->type, Image::Type::Filled);
    EXPECT_FALSE(action->GetComponent<Button>()->interactable);
    // Only pressedColor is given inside colors, so this checks that a field nested in a struct is
    // reached by name.
    EXPECT_EQ(action->GetComponent<Button>()->colors.pressedColor, Color(0, 1, 0, 1));
    EXPECT_TRUE(action->GetComponent<ButtonShortcut>()->keys.empty());
    EXPECT_EQ(action->FindChild("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    auto* stick = canvas->FindChild("Stick")->GetComponent<OnScreenJoystick>();
    EXPECT_FLOAT_EQ(stick->deadZone, 0.2f);
    ASSERT_TRUE(stick->handle);
    // The file gives the id of an object, but the field points to a component, so loading has to
    // find the right component on that object. Going back through object() shows that it is the
    // knob's.
    EXPECT_EQ(stick->handle->object().name, "Knob");
    SetAssetsDir(oldAssets);
}
