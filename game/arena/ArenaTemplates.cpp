/*
 * Builds the arena's hazards and the landing splash as object trees in code and registers the
 * builders under template names. Rock and wheel share PropRoot for their body and agent, then add
 * a trigger collider, a behaviour and a separate mesh holder filled through Piece. The splash
 * links two particle emitters and a ripple flip-book, whose frames are painted pixel by pixel and
 * kept as named assets. RegisterArenaComponents registers component types before the hazard
 * builders and reaches the splash through RegisterSplashTemplate, which can also be called alone.
 */
#include "game/arena/ArenaTemplates.h"

#include <cmath>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/arena/MapProps.h"
#include "game/arena/ObjectSpawner.h"
#include "game/arena/PropRoll.h"
#include "game/arena/Rock.h"
#include "game/arena/Splash.h"
#include "game/arena/Surfaces.h"
#include "game/arena/Wheel.h"
#include "vesk/animation/SimpleAnimation.h"

using engine::Object;
using engine::Vec3;

namespace {

constexpr float kRockRadius = 0.55f;  // the boulder's look; its collider is a little smaller
constexpr float kWheelRadius = 0.72f; // rim radius; the wheel's box collider spans its diameter

// Adds one visible part under the parent, with position, rotation and scale all local to it. Parts
// get a renderer but no collider, so their shape has no effect on strikes.
Object* Piece(Object* parent, const std::string& name, const char* mesh, const char* material, const Vec3& at,
              const Vec3& scale, const engine::Quat& rotation = engine::Quat(1, 0, 0, 0)) {
    Object* o = Object::Create(name, parent);
    // The layer is copied explicitly, so the parent must have its own layer set before parts are
    // added.
    o->layer = parent->layer;
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalRotation(rotation);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Assets::Load<engine::Mesh>(mesh);
    r->SetMaterial(engine::Assets::Load<engine::Material>(material));
    return o;
}

// The root shared by both props: a kinematic body carried by a navigation agent, on the props'
// layer, and the mesh holder that rolls.
Object* PropRoot(const std::string& name, float baseOffset, float speed, float angularSpeed,
                 float agentRadius) {
    Object* root = engine::Prefabs::CreateTemplateRoot(name);
    root->layer = kPropLayer;
    auto* body = root->AddComponent<engine::RigidBody>();
    // The body is kinematic and without gravity, so physics forces do not compete with the agent
    // for the root's position.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* agent = root->AddComponent<engine::NavAgent>();
    agent->speed = speed;
    agent->angularSpeed = angularSpeed;
    agent->acceleration = 6;
    agent->radius = agentRadius;
    // The offset is the prop's radius: it lifts the centre that far above the ground, and twice it
    // covers the full height, 1.1 for the rock and 1.44 for the wheel.
    agent->height = 2 * baseOffset;
    agent->baseOffset = baseOffset;
    // A hazard ploughs on: the fighters' agents steer around it, it steers around nobody.
    agent->obstacleAvoidance = engine::NavAvoidance::None;
    return root;
}

Object* BuildRock() {
    Object* root = PropRoot("Rock", kRockRadius, 1.7f, 240, 0.5f);
    auto* col = root->AddComponent<engine::SphereCollider>();
    col->SetRadius(0.5f);
    col->SetIsTrigger(true);
    root->AddComponent<Rock>();
    // The visible parts hang from a child rather than the root, so they can roll without turning
    // the collider and the agent's heading.
    Object* mesh = Object::Create("RockMesh", root);
    mesh->layer = kPropLayer;
    mesh->AddComponent<PropRoll>()->radius = kRockRadius;
    // A lumpy boulder: a squashed core and a few darker knobs, so its roll reads.
    Piece(mesh, "Core", "Sphere", "Rock", Vec3(0), Vec3(1.1f, 1.04f, 1.1f));
    const Vec3 knobs[] = {{0.38f, 0.25f, 0.1f},
                          {-0.3f, -0.2f, 0.32f},
                          {0.05f, 0.42f, -0.3f},
                          {-0.2f, 0.1f, -0.42f},
                          {0.3f, -0.35f, -0.12f}};
    // Odd knobs are dark, and the scale cycles through 0.42, 0.46 and 0.50, so the five knobs do
    // not look alike.
    for (size_t i = 0; i < std::size(knobs); ++i)
        Piece(mesh, "Knob" + std::to_string(i), "Sphere", i % 2 ? "RockDark" : "Rock", knobs[i],
              Vec3(0.42f + 0.04f * float(i % 3)));
    return root;
}

Object* BuildWheel() {
    Object* root = PropRoot("Wheel", kWheelRadius, 2.2f, 90, 0.45f);
    auto* box = root->AddComponent<engine::BoxCollider>();
    // Thin along X, the axle, and 1.44 in height and length, matching the rim's diameter.
    box->SetSize(Vec3(0.36f, 2 * kWheelRadius, 2 * kWheelRadius));
    box->SetIsTrigger(true);
    root->AddComponent<Wheel>();
    Object* mesh = Object::Create("WheelMesh", root);
    mesh->layer = kPropLayer;
    mesh->AddComponent<PropRoll>()->radius = kWheelRadius;
    // Cylinders stand along Y: turned a quarter about Z, their axis is the wheel's axle (X).
    const engine::Quat axle = engine::math::AngleAxis(90, Vec3(0, 0, 1));
    // Scale applies before rotation, so the middle value, along the cylinder's own Y, becomes the
    // thickness along the axle. The rim and hub are slightly thicker than the tyre and so show on
    // both faces.
    Piece(mesh, "Tyre", "Cylinder", "WheelIron", Vec3(0), Vec3(2 * kWheelRadius, 0.16f, 2 * kWheelRadius),
          axle);
    Piece(mesh, "Rim", "Cylinder", "WheelWood", Vec3(0),
          Vec3(1.7f * kWheelRadius, 0.18f, 1.7f * kWheelRadius), axle);
    Piece(mesh, "Hub", "Cylinder", "WheelIron", Vec3(0), Vec3(0.34f, 0.2f, 0.34f), axle);
    // Each bar crosses the whole wheel through its centre, so three bars at 0, 60 and 120 degrees
    // read as six spokes.
    for (int k = 0; k < 3; ++k) {
        const engine::Quat spoke = engine::math::AngleAxis(60.f * float(k), Vec3(1, 0, 0));
        Piece(mesh, "Spoke" + std::to_string(k), "Cube", "WheelIron", Vec3(0.0f, 0, 0),
              Vec3(0.26f, 1.9f * kWheelRadius, 0.1f), spoke);
    }
    return root;
}

// The ripple's frames: a ring that widens and fades, drawn into small textures once per World.
std::vector<engine::Sprite*> RippleFrames() {
    constexpr int kFrames = 8, kSize = 64;
    std::vector<engine::Sprite*> out;
    for (int f = 0; f < kFrames; ++f) {
        const std::string name = "SplashRipple" + std::to_string(f);
        // Frames are looked up by name first, so building the template again reuses the sprites
        // instead of painting and adding duplicates.
        if (auto* s = engine::Assets::Find<engine::Sprite>(name)) {
            out.push_back(s);
            continue;
        }
        // Runs from 1/8 to 1. Squaring 1 - t below makes the last frame fully transparent, so the
        // ripple ends invisible without a separate hide step.
        const float t = float(f + 1) / kFrames;
        // The ring grows from about 9 to 30 pixels in radius. At frame 6 its outer edge is near
        // 31.5, still inside the 32 pixel half-width; the last frame would spill over, but its
        // alpha is 0.
        const float radius = (0.2f + 0.75f * t) * kSize / 2, width = 1.5f + 3.f * t;
        const float alpha = (1 - t) * (1 - t);
        std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The half-pixel offset measures from pixel centres, which keeps the ring
                // symmetric in an even-sized texture.
                const float d = std::hypot(x + 0.5f - kSize / 2.f, y + 0.5f - kSize / 2.f);
                const float ring = std::max(0.f, 1 - std::abs(d - radius) / width);
                uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                // The cubic smooths the linear falloff: ring 0.5 stays 0.5, while 0.25 drops to
                // about 0.16, giving soft edges. Colour stays white, so alpha alone carries the
                // shape.
                p[3] = uint8_t(std::lround(255 * alpha * ring * ring * (3 - 2 * ring)));
            }
        auto sprite = engine::Sprite::FromTexture(engine::Texture::Create(kSize, kSize, std::move(px)),
                                                  kSize / 2.6f); // 2.6 m across
        sprite->name = name;
        out.push_back(engine::Assets::Add(std::move(sprite)));
    }
    return out;
}

// The splash the surfaces leave where a body lands (GameConfig's waterSplash): two particle
// emitters, blended and additive, fired once by its Splash.
Object* BuildSplash() {
    Object* root = engine::Prefabs::CreateTemplateRoot("WaterSplash");
    auto* splash = root->AddComponent<Splash>();
    Object* drops = Object::Create("Drops", root);
    auto* d = drops->AddComponent<engine::ParticleSystem>();
    d->gravity = 9.81f;
    d->drag = 1.2f;
    Object* sparks = Object::Create("Sparks", root);
    auto* s = sparks->AddComponent<engine::ParticleSystem>();
    s->additive = true;
    s->gravity = 6;
    s->drag = 2.5f;
    splash->drops = d;
    splash->sparks = s;
    // The ripple lies flat on the surface, a little above it; its flip-book plays once.
    Object* ripple = Object::Create("Ripple", root);
    ripple->transform().SetLocalPosition(Vec3(0, 0.03f, 0));
    // A sprite stands in the XY plane; a quarter turn about X lays it flat.
    ripple->transform().SetLocalRotation(engine::math::AngleAxis(90, Vec3(1, 0, 0)));
    ripple->AddComponent<engine::SpriteRenderer>()->castShadows = false;
    auto* flip = ripple->AddComponent<Vesk::SpriteAnimation>();
    flip->frameRate = 14;
    // Enabling the object does not start the flip-book; it is handed to Splash through the ripple
    // pointer below.
    flip->playOnEnable = false;
    flip->Frames = RippleFrames();
    splash->ripple = flip;
    return root;
}

} // namespace

void RegisterArenaComponents() {
    using engine::RegisterComponent;
    RegisterComponent<MapProps>();
    RegisterComponent<Rock>();
    RegisterComponent<Wheel>();
    RegisterComponent<ObjectSpawner>();
    RegisterComponent<WaterSurface>();
    RegisterComponent<MetalSurface>();
    RegisterComponent<PropRoll>();
    RegisterSplashTemplate();
    // Both hazard builders are added together, so finding "Rock" stands for both. The component
    // and splash registrations above still run on each call.
    if (engine::Prefabs::HasBuilder("Rock")) return;
    engine::Prefabs::RegisterBuilder("Rock", BuildRock);
    engine::Prefabs::RegisterBuilder("Wheel", BuildWheel);
}

// Checks its own builder name, so it can run before RegisterArenaComponents, after it or without
// it.
void RegisterSplashTemplate() {
    engine::RegisterComponent<Splash>();
    engine::RegisterComponent<TimedDestroy>();
    if (!engine::Prefabs::HasBuilder("WaterSplash"))
        engine::Prefabs::RegisterBuilder("WaterSplash", BuildSplash);
}
