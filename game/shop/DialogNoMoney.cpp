/*
 * Wires the close buttons to hide the dialog's root; a missing root or an empty button entry is
 * skipped.
 */
#include "game/shop/DialogNoMoney.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(DialogNoMoney)

void DialogNoMoney::Start() {
    for (auto& b : closeBtns)
        if (b) b->onClick.Add([this] { Hide(); });
}

void DialogNoMoney::Show() {
    if (root) root->SetActive(true);
}

void DialogNoMoney::Hide() {
    if (root) root->SetActive(false);
}
