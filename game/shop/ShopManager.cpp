/*
 * Runs the character shop: it makes a display copy of each configured character and keeps just the
 * chosen one active. Start() wires the buttons, builds the copies, picks the saved character and
 * then has the balance announced, which reaches the text through the subscription made in
 * OnEnable(). Buttons and swipes change currentCharacter, and UpdateSelectedCharacter() redraws
 * the shop from it. Buying writes to the saved record; Play() stores the choice, hands the copy to
 * the player and starts the match search. Copies, templates and names share the configuration's
 * index.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "ads/FAdsK.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/fighters/Locomotion.h"
#include "game/fighters/PlayerAnimation.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchManager.h"
#include "game/shop/DialogNoMoney.h"

ENGINE_DEFINE_COMPONENT(ShopManager)

using namespace engine;

namespace {
ShopManager::Data& Record() {
    return ShopManager::Data::instance();
}
} // namespace

void ShopManager::OnEnable() {
    Data::onCurrencyChanged.Add(this, &ShopManager::OnCurrencyChanged);
}

void ShopManager::OnDisable() {
    Data::onCurrencyChanged.Remove(this, &ShopManager::OnCurrencyChanged);
}

void ShopManager::Start() {
    CreateBtnEvents();
    Init();
    // Needs the copies made by Init(), because it activates one of them.
    LoadCharacter();
    // Raises onCurrencyChanged with the unchanged balance, which is how currencyText gets its
    // first value.
    Record().LoadCurrency();
    if (root) root->SetActive(true);
    // Nothing in this class raises the scale again, Play() included.
    Time::SetTimeScale(0);
}

void ShopManager::CreateBtnEvents() {
    if (nextBtn) nextBtn->onClick.Add([this] { NextItem(); });
    if (prevBtn) prevBtn->onClick.Add([this] { PrevItem(); });
    if (buyBtn) buyBtn->onClick.Add([this] { BuyCharacter(); });
    if (playBtn) playBtn->onClick.Add([this] { Play(); });
}

// Zero when there is no configuration; LoadCharacter() then skips its range check.
int ShopManager::characterCount() const {
    GameConfig* config = GameConfig::instance();
    return config ? static_cast<int>(config->characterData.characters.size()) : 0;
}

bool ShopManager::owned(int index) const {
    const auto& owned = Record().unlockedCharacters;
    return std::find(owned.begin(), owned.end(), index) != owned.end();
}

void ShopManager::Init() {
    shopItemDatas.clear();
    shopItems.clear();
    if (GameConfig* config = GameConfig::instance()) shopItemDatas = config->characterData.characters;
    for (auto& data : shopItemDatas) {
        // An empty template still takes a slot, so that shopItems keeps the configuration's
        // indices.
        if (!data) {
            shopItems.emplace_back(nullptr);
            continue;
        }
        Object* item = Object::Instantiate(data->object(), itemHolder ? &itemHolder->object() : nullptr);
        item->AddComponent<Locomotion>();
        // Zero is relative to the holder, so the copies share one spot; that works because one at
        // most is active after the first redraw.
        item->transform().SetLocalPosition(Vec3(0));
        Character* c = item->GetComponent<Character>();
        c->SetIsRandomSkin(false); // on show in its own look
        c->SetRagdoll(false);
        if (c->crown) c->crown->SetActive(false); // the crown is the match leader's

        shopItems.emplace_back(c);
    }
}

void ShopManager::LoadCharacter() {
    currentCharacter = Record().selectedCharacter;
    const int count = characterCount();
    if (count > 0 && (currentCharacter < 0 || currentCharacter >= count)) {
        // A save from elsewhere or an edited file: show a character that exists.
        Log::Error("Shop record: selectedCharacter " + std::to_string(currentCharacter) +
                   " is not a character (0.." + std::to_string(count - 1) + "); showing the first one");
        currentCharacter = 0;
    }
    UpdateSelectedCharacter();
}

void ShopManager::UpdateSelectedCharacter() {
    // Sets every copy instead of remembering the previous one, so a jump to any index works as
    // well as a single step.
    for (size_t i = 0; i < shopItems.size(); ++i)
        if (shopItems[i]) shopItems[i]->object().SetActive(static_cast<int>(i) == currentCharacter);
    // The index may lie outside the list, for instance without a configuration. Then no copy is
    // shown, the name is blank and the price reads 0.
    const bool inRange = currentCharacter >= 0 && currentCharacter < static_cast<int>(shopItems.size());
    Character* shown = inRange ? shopItems[static_cast<size_t>(currentCharacter)].get() : nullptr;
    if (shown) shown->SetRagdoll(false);
    if (characterNameText) {
        const GameConfig* config = GameConfig::instance();
        const auto* names = config ? &config->characterData.characterNames : nullptr;
        // The names are a list of their own that may be shorter than the characters, hence the
        // separate size check.
        characterNameText->text = inRange && names && currentCharacter < static_cast<int>(names->size())
                                      ? DisplayName((*names)[static_cast<size_t>(currentCharacter)])
                                      : "";
    }
    const bool isOwned = owned(currentCharacter);
    // Buy and play hang on the same condition, so the shop offers one or the other.
    if (buyBtn) buyBtn->object().SetActive(!isOwned);
    if (playBtn) playBtn->object().SetActive(isOwned);
    if (buyBtn)
        if (auto* label = buyBtn->GetComponentInChildren<ui::Text>(true))
            label->text = std::to_string(shown ? shown->price : 0);
    UpdateNavigatorButtons();
}

void ShopManager::UpdateNavigatorButtons() {
    // Browsing does not wrap round: with 3 characters, next is off at index 2 and previous at
    // index 0.
    if (nextBtn) nextBtn->interactable = currentCharacter + 1 < characterCount();
    if (prevBtn) prevBtn->interactable = currentCharacter - 1 >= 0;
}

void ShopManager::NextItem() {
    // Repeats the limit set on the button, because a swipe calls this directly.
    if (currentCharacter + 1 < characterCount()) {
        ++currentCharacter;
        UpdateSelectedCharacter();
    }
}

void ShopManager::PrevItem() {
    if (currentCharacter - 1 >= 0) {
        --currentCharacter;
        UpdateSelectedCharacter();
    }
}

void ShopManager::ChangeReviewCharacter(int index) {
    // Taken unchecked; the redraw copes with an index out of range.
    currentCharacter = index;
    UpdateSelectedCharacter();
}

void ShopManager::BuyCharacter() {
    // Keeps an owned character from being paid for twice or listed twice.
    if (owned(currentCharacter)) return;
    if (currentCharacter < 0 || currentCharacter >= static_cast<int>(shopItems.size()) ||
        !shopItems[static_cast<size_t>(currentCharacter)])
        return;
    const int price = shopItems[static_cast<size_t>(currentCharacter)]->price;
    Data& record = Record();
    // A balance equal to the price is enough: 100 coins buy a character priced at 100 and leave 0.
    if (record.currency() < price) {
        if (DialogNoMoney::instance) DialogNoMoney::instance->Show();
        return;
    }
    // Goes through the setter, not the field, so that the subscribers show the new balance.
    record.currency(record.currency() - price);
    // Must come before the redraw, which looks the index up here to replace the buy button with
    // play.
    record.unlockedCharacters.push_back(currentCharacter);
    UpdateSelectedCharacter();
}

void ShopManager::Play() {
    // The result is ignored, so the match goes ahead with or without an ad.
    FAdsK::ShowAds();
    Record().selectedCharacter = currentCharacter;
    if (root) root->SetActive(false);
    // If the player, its animation or a valid index is missing, just the hand-over is skipped; the
    // match search below still runs.
    if (Player* player = Player::instance.get())
        if (PlayerAnimation* animation = player->playerAnimation())
            if (currentCharacter >= 0 && currentCharacter < static_cast<int>(shopItems.size()))
                animation->LoadCharacter(shopItems[static_cast<size_t>(currentCharacter)].get());
    if (MatchManager::instance) MatchManager::instance->FindMatch();
}

std::string ShopManager::DisplayName(const std::string& objectName) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the prefix is 10 characters long. "Character_Knight" becomes "KNIGHT".
    std::string name = objectName.rfind("Character_", 0) == 0 ? objectName.substr(10) : objectName;
    // toupper() is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

int ShopManager::SwipeDirection(float x0, float x, float minDistance) {
    // The order of the points gives the sign, and the difference of the absolute values gives the
    // length, which is the plain distance while both are 0 or more. With a minimum of 25, 100 to
    // 130 gives +30 and counts as right; 130 to 110 gives -20 and counts as none.
    const float travel = (x > x0 ? 1.f : -1.f) * std::abs(std::abs(x) - std::abs(x0));
    if (travel >= minDistance) return 1;
    if (travel <= -minDistance) return -1;
    return 0;
}

void ShopManager::SwipeAction() {
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    Vec2 pos = Input::MousePosition();
    // The first touch is consulted only if the mouse button reports neither a press nor a release
    // this frame.
    if (!down && !up && Input::TouchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        pos = t.position;
    }
    // Keeps the press point until the release, which usually comes in a later frame.
    if (down) lastPos = Vec3(pos.x, pos.y, 0);
    if (!up) return;
    const int dir = SwipeDirection(lastPos.x, pos.x, minSwipeDistance);
    if (dir > 0)
        PrevItem();
    else if (dir < 0)
        NextItem();
}

void ShopManager::Update() {
    SwipeAction();
}

void ShopManager::OnCurrencyChanged(int val) {
    if (currencyText) currencyText->text = std::to_string(val);
}
