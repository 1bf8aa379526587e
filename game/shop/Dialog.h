#pragma once
// A pop-up dialog: its close buttons hide it, its action button (if any) runs Callback(). Each
// dialog class has one instance per scene, T::instance.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "vesk/core/Singleton.h"

#include <string>
#include <vector>

template <class T>
class Dialog : public Vesk::Singleton<T> {
public:
    std::vector<engine::Ref<engine::ui::Button>> closeBtns;
    engine::Ref<engine::Object> root;
    engine::Ref<engine::ui::Button> callbackBtn; ///< may be absent

    template <class V>
    void DialogFields(V& v) {
        v("closeBtns", closeBtns);
        v("root", root);
        v("callbackBtn", callbackBtn);
    }

    void Start() override {
        engine::Ref<Dialog> self = this;
        for (auto& b : closeBtns)
            if (b)
                b->onClick.Add([self] {
                    if (Dialog* d = self.get()) d->Hide();
                });
        if (callbackBtn)
            callbackBtn->onClick.Add([self] {
                if (Dialog* d = self.get()) d->Callback();
            });
    }

    /// Logs the press; the dialog stays open.
    virtual void Callback() { engine::Log::Info("Dialog " + this->object().name + " callback!"); }
    virtual void Show() {
        if (root) root->SetActive(true);
    }
    virtual void Hide() {
        if (root) root->SetActive(false);
    }
    bool isShown() const { return root && root->activeInHierarchy(); }
};
