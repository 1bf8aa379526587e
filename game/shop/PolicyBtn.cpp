/*
 * Switches between two screens: Start() shows the policy and hooks up the accept button, and
 * Accept() swaps in the loading screen and schedules UI::MoveNext().
 */
#include "game/shop/PolicyBtn.h"

#include "engine/core/Reflection.h"
#include "game/match/UI.h"
#include "vesk/core/Delegate.h"

ENGINE_DEFINE_COMPONENT(PolicyBtn)

void PolicyBtn::Start() {
    if (loading) loading->SetActive(false);
    if (policy) policy->SetActive(true);
    if (accept) accept->onClick.Add([this] { Accept(); });
}

void PolicyBtn::Accept() {
    if (policy) policy->SetActive(false);
    if (loading) loading->SetActive(true);
    Vesk::Delegate::Schedule(*this, 0.5f, [] { UI::MoveNext(); });
}
