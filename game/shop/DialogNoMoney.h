#pragma once
// The not-enough-coins dialog the shop opens when a purchase lacks coins. A small first form: it
// shows and hides its root; the rewarded-video button and the dialog template come with the ads.
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "vesk/core/Singleton.h"

#include <vector>

class DialogNoMoney : public Vesk::Singleton<DialogNoMoney> {
    ENGINE_COMPONENT(DialogNoMoney)
public:
    std::vector<engine::Ref<engine::ui::Button>> closeBtns;
    engine::Ref<engine::Object> root;

    void Start() override;
    virtual void Show();
    virtual void Hide();

    template <class V>
    void Fields(V& v) {
        v("closeBtns", closeBtns);
        v("root", root);
    }
};
