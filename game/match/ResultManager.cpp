/*
 * Stages the end of a match on a three-place podium. ShowResult reveals the root that Start hid,
 * then handles caption and figure separately for each place, so a missing row or fighter leaves
 * the other part working. ResultText turns a caption on its own in Update, from its target's
 * position.
 */
#include "game/match/ResultManager.h"

#include <algorithm>
#include <cctype>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/math/Math.h"
#include "game/fighters/Character.h"
#include "game/fighters/Interactive.h"
#include "game/match/ScoreItem.h"

ENGINE_DEFINE_COMPONENT(ResultManager)
ENGINE_DEFINE_COMPONENT(ResultText)

using namespace engine;

void ResultManager::Start() {
    if (root) root->SetActive(false);
}

std::string ResultManager::PlaceLabel(int place) {
    static const char* kSuffix[] = {"st", "nd", "rd"};
    // The range check guards the suffix array: place 0 gives "1st", place 3 gives "4th".
    return std::to_string(place + 1) + (place >= 0 && place < 3 ? kSuffix[place] : "th");
}

void ResultManager::ShowResult(const std::vector<Ref<ScoreItem>>& topPlayers,
                               const std::vector<Ref<Interactive>>& characters) {
    if (root) root->SetActive(true);
    const Ref<Object> captions[3] = {firstPlaceName, secondPlaceName, thirdPlaceName};
    const Ref<Transform> places[3] = {firstPlace, secondPlace, thirdPlace};
    copies_.clear();
    for (int i = 0; i < 3; ++i) {
        if (captions[i] && i < static_cast<int>(topPlayers.size()) && topPlayers[i]) {
            std::string name = topPlayers[i]->playerName ? topPlayers[i]->playerName->text : "";
            // The character goes through unsigned char because toupper is undefined for negative
            // values, which a plain char can hold.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (auto* text = captions[i]->GetComponentInChildren<ui::Text>(true))
                text->text = PlaceLabel(i) + "\n" + name;
        }
        if (i >= static_cast<int>(characters.size()) || !characters[i] || !places[i]) continue;
        Character* rig = characters[i]->GetComponentInChildren<Character>(true);
        if (!rig) continue;
        Object* copy = Object::Instantiate(rig->object(), &places[i]->object());
        copy->SetActive(true);
        Character* c = copy->GetComponent<Character>();
        c->SetIsRandomSkin(false); // keeps the skin it was copied with
        if (auto* animator = copy->GetComponent<Animator>()) {
            animator->SetEnabled(true);
            // The rank is set before the trigger, so it is already in place when the animator
            // reacts to "Victory".
            animator->SetInteger("Rank", i);
            animator->SetTrigger("Victory");
        }
        // The copy brings along the rig's own local transform; resetting it puts the figure
        // exactly on the podium place.
        copy->transform().SetLocalPosition(Vec3(0));
        copy->transform().SetLocalRotation(math::Identity());
        copy->transform().SetLocalScale(Vec3(1));
        copies_.emplace_back(c);
    }
}

void ResultText::Update() {
    if (!target) return;
    const Vec3 t = target->position();
    const Vec3 here = transform().position();
    // Aims at the target's position mirrored through the world's vertical axis, at the caption's
    // own height, so the caption turns without tilting. A target at (0, 5, -10) and a caption at
    // (0, 2, 0) give (0, 0, 10), pointing away from the target.
    const Vec3 look = Vec3(-t.x, here.y, -t.z) - here;
    // A near-zero vector has no direction to normalise, so the caption then keeps its rotation.
    if (glm::length(look) > 1e-6f) transform().SetRotation(math::LookRotation(math::Normalized(look)));
}
