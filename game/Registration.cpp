/*
 * Gathers the component registration of the whole program into one call. The engine's types go
 * first, then the library's, then the game's, so one function prepares the names that scene and
 * prefab loading relies on. Most game types are listed here directly, while the fighter and arena
 * groups are delegated to functions of their own. It keeps no state itself, and loading that needs
 * these names has to come after it.
 */
#include "game/Registration.h"

#include "engine/EngineRegistration.h"
#include "engine/core/ComponentType.h"
#include "game/arena/ArenaTemplates.h"
#include "game/control/CameraController.h"
#include "game/control/Enemy.h"
#include "game/control/EnemyVision.h"
#include "game/control/HapticsManager.h"
#include "game/control/HoldPress.h"
#include "game/control/InputManager.h"
#include "game/control/Player.h"
#include "game/control/PlayerBot.h"
#include "game/control/PlayerController.h"
#include "game/control/ScreenFit.h"
#include "game/control/TouchCamera.h"
#include "game/control/Zone.h"
#include "game/fighters/AnimationController.h"
#include "game/fighters/EnemyAnimation.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/FighterFlash.h"
#include "game/fighters/FighterRegistration.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/LockRotation.h"
#include "game/fighters/Locomotion.h"
#include "game/fighters/PlayerAnimation.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/fighters/piernasmov.h"
#include "game/match/GameManager.h"
#include "game/match/HitFeedback.h"
#include "game/match/Identity.h"
#include "game/match/MatchManager.h"
#include "game/match/ResultManager.h"
#include "game/match/ScoreItem.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/GridLayoutGroup.h"
#include "game/shop/PolicyBtn.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"
#include "vesk/VeskRegistration.h"

// Runs straight through with no conditions, so a repeated call repeats each registration. A new
// game component needs a line here or in one of the group functions called below; including its
// header alone does not register it.
void RegisterAllComponents() {
    engine::RegisterEngineComponents();
    Vesk::RegisterVeskComponents();
    using engine::RegisterComponent;
    RegisterComponent<GameManager>();
    RegisterComponent<UI>();
    RegisterComponent<Identity>();
    RegisterComponent<Interactive>();
    RegisterComponent<PlayerInteractive>();
    RegisterComponent<Player>();
    RegisterComponent<CameraController>();
    RegisterComponent<AspectRaito>();
    RegisterComponent<HapticsManager>();
    RegisterComponent<PlayerBot>();
    RegisterComponent<EnemyInteractive>();
    RegisterComponent<AnimationController>();
    RegisterComponent<PlayerAnimation>();
    RegisterComponent<EnemyAnimation>();
    RegisterComponent<Locomotion>();
    RegisterComponent<LockRotation>();
    RegisterComponent<piernasmov>();
    RegisterComponent<InputManager>();
    RegisterComponent<HoldPress>();
    RegisterComponent<Zone>();
    RegisterComponent<EnemyVision>();
    RegisterComponent<Enemy>();
    RegisterComponent<PlayerController>();
    RegisterComponent<TouchCamera>();
    RegisterComponent<HitFeedback>();
    RegisterComponent<FighterFlash>();
    // The fighter group keeps its own list, so a type missing from this one may be registered
    // there.
    RegisterFighterComponents();
    // Besides component types such as MapProps, Rock and Wheel, this registers the builders for
    // the "Rock", "Wheel" and "WaterSplash" templates, so those names also depend on this call.
    RegisterArenaComponents();
    RegisterComponent<Plaz::GridLayoutGroup>();
    RegisterComponent<Plaz::GridLayoutItem>();
    // The loop around the match: shop, matchmaking, result screen, start scene.
    RegisterComponent<MatchManager>();
    RegisterComponent<MatchItem>();
    RegisterComponent<ResultManager>();
    RegisterComponent<ResultText>();
    RegisterComponent<ScoreItem>();
    RegisterComponent<ScreenBot>();
    RegisterComponent<ShopManager>();
    RegisterComponent<ShopItem>();
    RegisterComponent<PolicyBtn>();
    RegisterComponent<DialogNoMoney>();
}
