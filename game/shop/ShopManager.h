#pragma once
// The character shop that opens every match scene over a paused world: one character at a time on
// a stand, browsed with two arrow buttons or a horizontal swipe, bought with coins, and taken into
// the match with the play button. Its saved record, ShopManager::Data, is in ShopManagerData.h.
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"

class Character;

class ShopManager : public Vesk::Singleton<ShopManager> {
    ENGINE_COMPONENT(ShopManager)
public:
    struct Data;

    engine::Ref<engine::ui::Text> priceText; ///< not used by the shop's logic
    engine::Ref<engine::ui::Text> currencyText;
    /// Shows the name of the character on show (its prefab's name without "Character_").
    engine::Ref<engine::ui::Text> characterNameText;
    engine::Ref<engine::ui::Button> nextBtn, prevBtn, buyBtn, playBtn;
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Transform> itemHolder;
    /// The configuration's character templates, in its order.
    std::vector<engine::Ref<Character>> shopItemDatas;
    /// The display instances, one per template.
    std::vector<engine::Ref<Character>> shopItems;
    int currentCharacter = 0;
    float minSwipeDistance = 25.0f;
    engine::Vec3 lastPos{0};

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init();
    void LoadCharacter();
    void UpdateSelectedCharacter();
    void CreateBtnEvents();
    void UpdateNavigatorButtons();
    void BuyCharacter();
    void Play();
    void ChangeReviewCharacter(int index);
    void PrevItem();
    void NextItem();
    void SwipeAction();
    void OnCurrencyChanged(int val);
    /// The swipe judgement: +1 a swipe to the right (previous character), -1 to the left (next),
    /// 0 none, for a press at x0 released at x.
    static int SwipeDirection(float x0, float x, float minDistance);
    /// Number of configured characters.
    int characterCount() const;
    bool owned(int index) const;
    /// The name shown for a character: its prefab's name without the "Character_" prefix, in capitals.
    static std::string DisplayName(const std::string& objectName);

    template <class V>
    void Fields(V& v) {
        v("priceText", priceText);
        v("currencyText", currencyText);
        v("characterNameText", characterNameText);
        v("nextBtn", nextBtn);
        v("prevBtn", prevBtn);
        v("buyBtn", buyBtn);
        v("playBtn", playBtn);
        v("root", root);
        v("itemHolder", itemHolder);
        v("minSwipeDistance", minSwipeDistance);
    }
};

#include "game/shop/ShopManagerData.h"
