#pragma once
// The matchmaking screen between the shop and the fight: a grid of avatar slots that fill one by
// one at short random intervals of real time while a counter shows how many are filled; when all
// are, the screen closes and the game's time starts running.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"

/// One avatar slot: hidden until its turn comes.
class MatchItem : public engine::Behaviour {
    ENGINE_COMPONENT(MatchItem)
public:
    engine::Ref<engine::ui::Image> avatarRender;

    void Start() override;
    /// Remembers the picture and puts it into the image; the slot stays hidden.
    void CreateAvatar(engine::Sprite* picture);
    void ShowAvatar();
    engine::Sprite* avatar() const { return avatar_; }

    template <class V>
    void Fields(V& v) {
        v("avatarRender", avatarRender);
    }

private:
    engine::Sprite* avatar_ = nullptr;
};

class MatchManager : public Vesk::Singleton<MatchManager> {
    ENGINE_COMPONENT(MatchManager)
public:
    float matchItemDelayMin = 0.02f;
    float matchItemDelayMax = 0.1f;
    int numberOfPlayers = 10;
    engine::Ref<engine::ui::Text> currentPlayerText;
    engine::Ref<engine::Object> root;
    engine::Ref<engine::ui::RectTransform> matchItemHolder;
    engine::Ref<MatchItem> matchItem;
    std::vector<engine::Sprite*> avatars;

    void Start() override;
    /// Shows the screen and starts filling the slots.
    void FindMatch();
    /// Gives every slot a different picture, drawn at random.
    void CreateAvatars();
    engine::Routine ShowAvatars();
    const std::vector<engine::Ref<MatchItem>>& matchItems() const { return matchItems_; }

    template <class V>
    void Fields(V& v) {
        v("matchItemDelayMin", matchItemDelayMin);
        v("matchItemDelayMax", matchItemDelayMax);
        v("numberOfPlayers", numberOfPlayers);
        v("currentPlayerText", currentPlayerText);
        v("root", root);
        v("matchItemHolder", matchItemHolder);
        v("matchItem", matchItem);
        v("avatars", avatars);
    }

private:
    std::vector<engine::Ref<MatchItem>> matchItems_;
};
