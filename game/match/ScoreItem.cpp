/*
 * Fills one score table row, skipping widgets it lacks.
 */
#include "game/match/ScoreItem.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(ScoreItem)

void ScoreItem::LoadScore(const std::string& name, const std::string& score, engine::TexturePtr flag,
                          bool on) {
    if (playerName) playerName->text = name;
    if (playerScore) playerScore->text = score;
    if (playerCountry) {
        // The row owns the sprite and hands the image its pointer, so flag_ must keep it; a null
        // flag clears it.
        flag_ =
            flag ? std::shared_ptr<engine::Sprite>(engine::Sprite::FromTexture(std::move(flag))) : nullptr;
        playerCountry->sprite = flag_.get();
    }
    if (engine::ui::Outline* o = outline()) o->SetEnabled(on);
}
