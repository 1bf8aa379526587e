#pragma once
// One row of the score table: a fighter's name, score and flag, with an outline that marks the
// player's own row.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

class ScoreItem : public engine::Behaviour {
    ENGINE_COMPONENT(ScoreItem)
public:
    engine::Ref<engine::ui::Text> playerName;
    engine::Ref<engine::ui::Text> playerScore;
    engine::Ref<engine::ui::Image> playerCountry;

    /// The outline on the row's own object (null without one).
    engine::ui::Outline* outline() const { return GetComponent<engine::ui::Outline>(); }

    /// Fills the row; the outline is on exactly when `outline` is true.
    void LoadScore(const std::string& name, const std::string& score, engine::TexturePtr flag, bool outline);

    template <class V>
    void Fields(V& v) {
        v("playerName", playerName);
        v("playerScore", playerScore);
        v("playerCountry", playerCountry);
    }

private:
    std::shared_ptr<engine::Sprite> flag_; // the sprite the image shows
};
