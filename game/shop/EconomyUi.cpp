/*
 * Builds the shop dialogs and the settings panel in code when EconomyScreens awakes, under that
 * component's object. Each screen has a Root object that carries everything shown and hidden,
 * while the component that drives it sits on an object above Root, so hiding the screen does not
 * deactivate the component. The buttons and texts made here are handed over through the
 * component's public fields. Awake drops the returned pointers; other code reaches the dialogs
 * through their static instance.
 */
#include "game/shop/EconomyUi.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shop/DialogCollect.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/SettingsPanel.h"
#include "game/shop/UiKit.h"

ENGINE_DEFINE_COMPONENT(EconomyScreens)

using namespace engine;
using namespace uikit;

namespace {

// A dialog card: backdrop, card, title band, close button in the corner. Returns the card.
Object* Card(Object* root, const std::string& title, const Color& band) {
    Backdrop(root);
    Object* card = Panel(root, "Card", {0.5f, 0.5f}, {0, 0}, {900, 620}, colors::card);
    // The band hangs from the card's top edge and repeats its width of 900, so the two widths have
    // to change together.
    Object* top = Panel(card, "Title band", {0.5f, 1.f}, {0, 0}, {900, 120}, band);
    Label(top, "Title", {0.5f, 0.5f}, {0, 0}, {780, 110}, title, 60, Color(1, 1, 1));
    return card;
}

ui::Button* CloseCorner(Object* card) {
    auto* b = Button(card, "Close", {1.f, 1.f}, {-20, -20}, {80, 80}, "X", Color(0, 0, 0, 0.25f),
                     Color(1, 1, 1), 44);
    return b;
}

} // namespace

ShopDialogs BuildShopDialogs(Object* parent) {
    ShopDialogs out;
    Object* canvas = Canvas("Dialogs", 500, parent);

    // Not enough coins: watch a video for coins, or close.
    {
        Object* holder = Object::Create("DialogNoMoney", canvas);
        Object* root = Object::Create("Root", holder);
        root->AddComponent<ui::RectTransform>()->Stretch();
        Object* card = Card(root, "NOT ENOUGH COINS", colors::red);
        // The 50 here and on the button below is plain text. The reward itself comes from
        // videoRewardAmount in DialogNoMoney::Callback, so a new amount has to be entered in all
        // three places.
        Label(card, "Message", {0.5f, 1.f}, {0, -170}, {780, 160},
              "You need more coins for this fighter.\nWatch a short video to get 50 coins!", 40, colors::ink);
        auto* watch = Button(card, "Watch", {0.5f, 0.f}, {0, 150}, {520, 130}, "WATCH VIDEO  +50",
                             colors::green, Color(1, 1, 1), 46);
        Label(card, "Hint", {0.5f, 0.f}, {0, 60}, {780, 60}, "The button lights up when a video is ready.",
              28, colors::muted);
        auto* close = CloseCorner(card);
        root->SetActive(false);
        auto* d = holder->AddComponent<DialogNoMoney>();
        d->root = root;
        d->closeBtns = {close};
        // One button fills both roles: as callbackBtn its press runs Callback, and as rewardBtn it
        // is made interactable by Update only while a video is available.
        d->callbackBtn = watch;
        d->rewardBtn = watch;
        out.noMoney = d;
    }
    // Collect: the reward and a collect button that also closes the dialog.
    {
        Object* holder = Object::Create("DialogCollect", canvas);
        Object* root = Object::Create("Root", holder);
        root->AddComponent<ui::RectTransform>()->Stretch();
        Object* card = Card(root, "REWARD", colors::orange);
        Label(card, "Message", {0.5f, 1.f}, {0, -150}, {780, 70}, "Thanks for watching! You earned", 40,
              colors::ink);
        // The "0" stands only until SetReward writes the real amount through collectAmountText,
        // which is why the reward is set before the dialog is shown.
        auto* amount = Label(card, "Amount", {0.5f, 0.5f}, {0, 20}, {780, 150}, "0", 120, colors::gold);
        Label(card, "Coins", {0.5f, 0.5f}, {0, -70}, {780, 60}, "COINS", 40, colors::muted);
        auto* collect = Button(card, "Collect", {0.5f, 0.f}, {0, 50}, {520, 130}, "COLLECT", colors::orange,
                               Color(1, 1, 1), 52);
        auto* close = CloseCorner(card);
        root->SetActive(false);
        auto* d = holder->AddComponent<DialogCollect>();
        d->root = root;
        d->collectAmountText = amount;
        // The collect button pays (Callback) and closes the dialog: it is both.
        d->callbackBtn = collect;
        // Dialog::Start adds the hiding listeners before the paying one. Callback reads only
        // collectAmount and the balance, so it pays correctly even when the root is already
        // hidden.
        d->closeBtns = {close, collect};
        out.collect = d;
    }
    return out;
}

SettingsPanel* BuildSettingsPanel(Object* parent) {
    Object* canvas = Canvas("Settings", 600, parent);
    auto* gear = Button(canvas, "Gear", {1.f, 1.f}, {-24, -160}, {110, 110}, "\xE2\x9A\x99",
                        Color(0.1f, 0.12f, 0.2f, 0.7f), Color(1, 1, 1), 80);
    Object* root = Object::Create("Root", canvas);
    root->AddComponent<ui::RectTransform>()->Stretch();
    Backdrop(root, Color(0, 0, 0, 0.55f));
    // The card's height follows from the rows: 126 above them, 9 rows of 64 and 130 below for the
    // hint and the close button, 832 in all. A new row needs a higher count here, or it runs into
    // the hint.
    const float width = 1100, rowH = 64, top = 126;
    const int rows = 9;
    const float height = top + rows * rowH + 130;
    Object* card = Panel(root, "Card", {0.5f, 0.5f}, {0, 0}, {width, height}, colors::card);
    Object* band = Panel(card, "Title band", {0.5f, 1.f}, {0, 0}, {width, 110}, colors::blue);
    Label(band, "Title", {0.5f, 0.5f}, {0, 0}, {900, 100}, "SETTINGS", 60, Color(1, 1, 1));

    // The panel is added before the rows because the code below stores each control straight into
    // its fields. It sits on the canvas beside the gear button, so both stay active while Root is
    // hidden.
    auto* panel = canvas->AddComponent<SettingsPanel>();
    // Gives the middle of row i as an offset down from the card's top: -158 for row 0 and -670 for
    // row 8. Callers add half their control's height (28 for 56, 32 for 64, 24 for 48) because
    // controls are placed by their top edge.
    auto rowY = [&](int i) { return -(top + i * rowH + rowH / 2); };
    auto name = [&](int i, const std::string& text) {
        Label(card, text, {0.f, 1.f}, {60, rowY(i) + 28}, {420, 56}, text, 34, colors::ink,
              ui::TextAnchor::MiddleLeft);
    };
    const Vec2 control{1.f, 1.f};
    auto toggle = [&](int i, const std::string& text) {
        return Button(card, text, control, {-60, rowY(i) + 32}, {420, 64}, "", colors::green, Color(1, 1, 1),
                      34);
    };
    name(0, "Sound");
    panel->soundBtn = toggle(0, "Sound toggle");
    name(1, "Music");
    panel->musicBtn = toggle(1, "Music toggle");
    // The buttons and the value text are returned through references to the panel's Ref fields, so
    // one helper serves both volumes. The value text starts empty.
    auto volume = [&](int i, const std::string& text, Ref<ui::Button>& down, Ref<ui::Button>& up,
                      Ref<ui::Text>& value) {
        name(i, text);
        down = Button(card, text + " -", control, {-380, rowY(i) + 24}, {100, 48}, "-", colors::grey,
                      Color(1, 1, 1), 48);
        value = Label(card, text + " value", control, {-170, rowY(i) + 24}, {200, 48}, "", 38, colors::ink);
        up = Button(card, text + " +", control, {-60, rowY(i) + 24}, {100, 48}, "+", colors::grey,
                    Color(1, 1, 1), 48);
    };
    volume(2, "Effects volume", panel->effectsDownBtn, panel->effectsUpBtn, panel->effectsText);
    volume(3, "Music volume", panel->musicDownBtn, panel->musicUpBtn, panel->musicText);
    name(4, "Window");
    panel->windowBtn = toggle(4, "Window toggle");
    name(5, "Joystick side");
    panel->joystickBtn = toggle(5, "Joystick toggle");
    name(6, "Move keys");
    // Four buttons of 235 at steps of 250 leave gaps of 15 and end at 60 + 750 + 235 = 1045,
    // inside the card's 1100. They fill row 7 on their own, under the "Move keys" name in row 6.
    // Indices 0 to 3 are the move keys and 4 is the attack key.
    for (int k = 0; k < 4; ++k)
        panel->keyBtns[k] =
            Button(card, "Key " + std::to_string(k), {0.f, 1.f}, {60 + k * 250.f, rowY(7) + 24}, {235, 48},
                   "", colors::orange, Color(1, 1, 1), 30);
    name(8, "Attack key");
    panel->keyBtns[4] = Button(card, "Key attack", control, {-60, rowY(8) + 24}, {420, 48}, "",
                               colors::orange, Color(1, 1, 1), 30);
    panel->closeBtn =
        Button(card, "Close", {0.5f, 0.f}, {0, 24}, {420, 80}, "RESUME", colors::blue, Color(1, 1, 1), 40);
    Label(card, "Hint", {0.5f, 0.f}, {0, 106}, {1000, 32}, "Esc opens and closes this panel during a match",
          26, colors::muted);
    root->SetActive(false);
    panel->root = root;
    panel->gearBtn = gear;
    return panel;
}

void EconomyScreens::Awake() {
    // Each call builds a new set of screens, so a scene should hold one EconomyScreens.
    BuildShopDialogs(&object());
    BuildSettingsPanel(&object());
}
