#pragma once
// The result screen: the best three fighters on a podium, each as a copy of its character playing
// the victory pose of its place, under a caption with the place and the name in capitals. ResultText
// keeps a world-space caption turned so that the camera reads it.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"

class Interactive;
class ScoreItem;
class Character;

class ResultManager : public Vesk::Singleton<ResultManager> {
    ENGINE_COMPONENT(ResultManager)
public:
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Transform> firstPlace, secondPlace, thirdPlace;
    engine::Ref<engine::Object> firstPlaceName, secondPlaceName, thirdPlaceName;

    void Start() override;
    /// Shows the podium for the first three rows and the first three fighters of the final order.
    void ShowResult(const std::vector<engine::Ref<ScoreItem>>& topPlayers,
                    const std::vector<engine::Ref<Interactive>>& characters);
    /// "1st", "2nd", "3rd" for places 0, 1, 2.
    static std::string PlaceLabel(int place);
    /// The copies made by the last ShowResult, by place.
    const std::vector<engine::Ref<Character>>& copies() const { return copies_; }

    template <class V>
    void Fields(V& v) {
        v("root", root);
        v("firstPlace", firstPlace);
        v("secondPlace", secondPlace);
        v("thirdPlace", thirdPlace);
        v("firstPlaceName", firstPlaceName);
        v("secondPlaceName", secondPlaceName);
        v("thirdPlaceName", thirdPlaceName);
    }

private:
    std::vector<engine::Ref<Character>> copies_;
};

class ResultText : public engine::Behaviour {
    ENGINE_COMPONENT(ResultText)
public:
    engine::Ref<engine::Transform> target;
    void Update() override;
    template <class V>
    void Fields(V& v) {
        v("target", target);
    }
};
