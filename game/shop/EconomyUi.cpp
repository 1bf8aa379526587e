#include "game/shop/EconomyUi.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shop/DialogCollect.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/UiKit.h"

using namespace engine;
using namespace uikit;

namespace {

// A dialog card: backdrop, card, title band, close button in the corner. Returns the card.
Object* Card(Object* root, const std::string& title, const Color& band) {
    Backdrop(root);
    Object* card = Panel(root, "Card", {0.5f, 0.5f}, {0, 0}, {900, 620}, colors::card);
    Object* top = Panel(card, "Title band", {0.5f, 1.f}, {0, 0}, {900, 120}, band);
    Label(top, "Title", {0.5f, 0.5f}, {0, -60}, {780, 110}, title, 60, Color(1, 1, 1));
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
        d->closeBtns = {close, collect};
        out.collect = d;
    }
    return out;
}
