/*
 * Checks that a surface component turns the static colliders below its object into the navmesh,
 * and that the mesh goes away with the surface. One fixture assembles scenes in code, the other
 * loads them from JSON in a temporary assets directory. Objects appear in differing orders,
 * surface before floor or agent before surface, because the result must not depend on it.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <memory>

using namespace engine;

namespace {

class NavMeshSurfaceTest : public testing_support::WorldTest {
protected:
    // The position is in world space even under a parent, while the size belongs to the collider
    // and is still multiplied by the object's scale.
    Object* Box(const char* name, Vec3 position, Vec3 size, Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // The short reach of 0.3 m keeps a neighbouring floor from answering for the point asked
    // about.
    static bool Walkable(Vec3 p) { return NavMesh::SamplePosition(p, 0.3f).has_value(); }
};

} // namespace

TEST_F(NavMeshSurfaceTest, TheNavmeshCoversTheStaticCollidersUnderASurfaceOnly) {
    Object* arena = Object::Create("Arena");
    // Added before any collider exists, and no step runs before the queries, so the mesh has to
    // take in colliders that arrive after the surface.
    arena->AddComponent<NavMeshSurface>();
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, arena);
    Object* scaled = Box("Scaled", {0, -0.5f, 20}, {1, 1, 1}, arena);
    // A unit box scaled to a 6 x 6 m floor with its top at y = 0; the scale has to reach the
    // navmesh.
    scaled->transform().SetLocalScale({6, 1, 6});
    // This box and the next two match walkable floors in shape and height, so only the trigger
    // flag, the body or the missing parent can rule them out.
    Box("Trigger", {20, -0.5f, 0}, {6, 1, 6}, arena)->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("Prop", {-20, -0.5f, 0}, {6, 1, 6}, arena)->AddComponent<RigidBody>()->SetIsKinematic(true);
    Box("Elsewhere", {0, -0.5f, -20}, {6, 1, 6}); // not under the surface

    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {0, 0, 6}, {6, 0, 0}, {6, 0, 6}};
    // Both triangles are wound so that their normals point up; the underside of a triangle does
    // not count as walkable.
    mesh->indices = {0, 1, 2, 2, 1, 3};
    Object* ramp = Object::Create("MeshFloor", arena);
    ramp->transform().SetPosition({17, 2, 17});
    ramp->AddComponent<MeshCollider>()->SetMesh(mesh);

    struct {
        Vec3 point;
        bool walkable;
    } cases[] = {
        {{0, 0, 0}, true},   {{0, 0, 20}, true},   {{20, 2, 20}, true}, // floor, scaled box, mesh
        {{20, 0, 0}, false}, {{-20, 0, 0}, false}, {{0, 0, -20}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walkable(c.point), c.walkable) << c.point.x << "," << c.point.y << "," << c.point.z;
}

TEST_F(NavMeshSurfaceTest, AgentsWakingBeforeTheSurfaceStillFindTheNavmesh) {
    Object* fighter = Object::Create("Fighter");
    fighter->transform().SetPosition({-3, 0, 0});
    NavAgent* agent = fighter->AddComponent<NavAgent>();
    Object* arena = Object::Create("Arena");
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, arena);
    arena->AddComponent<NavMeshSurface>();
    // Asked without a step in between, so the agent must join the mesh that appeared after it was
    // added.
    ASSERT_TRUE(agent->SetDestination({3, 0, 0}));
    Step(240);
    EXPECT_LT(glm::length(agent->transform().position() - Vec3(3, 0, 0)), 0.15f);
}

TEST_F(NavMeshSurfaceTest, RemovingTheLastSurfaceRemovesTheNavmesh) {
    Object* arena = Object::Create("Arena");
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, arena);
    auto* surface = arena->AddComponent<NavMeshSurface>();
    EXPECT_TRUE(NavMesh::IsBuilt());
    // Disabling is enough; the component need not be destroyed.
    surface->SetEnabled(false);
    EXPECT_FALSE(NavMesh::IsBuilt());
}

TEST_F(NavMeshSurfaceTest, ASurfaceWithNothingWalkableLogsWhy) {
    // Has to exist before the surface is added, as the message may be logged during that call.
    testing_support::LogCapture log;
    Object::Create("Empty")->AddComponent<NavMeshSurface>();
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_TRUE(log.Contains("Empty"));
    EXPECT_TRUE(log.Contains("no walkable geometry"));
}

namespace {

class NavSceneLoadTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir dir;
    // Initialised when the fixture is constructed, before SetUp redirects the assets directory, so
    // TearDown can put the old one back.
    std::string oldAssets = AssetsDir();
    void SetUp() override {
        // The scene files name components by type, so the types they use are registered before
        // loading.
        RegisterComponent<BoxCollider>();
        RegisterComponent<NavMeshSurface>();
        RegisterComponent<NavAgent>();
        SetAssetsDir(dir.str());
    }
    void TearDown() override { SetAssetsDir(oldAssets); }
};

} // namespace

TEST_F(NavSceneLoadTest, ALoadedSceneGetsItsNavmeshAndTheNextSceneReplacesIt) {
    // The runner comes before the surface in the file, so its agent may be created while there is
    // no navmesh yet.
    dir.Write("scenes/Arena.json", R"({"objects": [
        {"id": 1, "name": "Runner", "position": [-3, 0, 0], "components": [
            {"type": "NavAgent", "fields": {"speed": 2, "radius": 0.3, "stoppingDistance": 0}}]},
        {"id": 2, "name": "Arena", "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 0.3}}]},
        {"id": 3, "name": "Floor", "parent": 2, "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}
    ]})");
    dir.Write("scenes/Empty.json", R"({"objects": [{"name": "Nothing"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Arena"));
    NavAgent* agent = SceneManager::GetActiveScene().FindRoot("Runner")->GetComponent<NavAgent>();
    EXPECT_EQ(agent->speed, 2.f);
    // The floor ends at x = 5, so a radius of 0.3 leaves it walkable up to about 4.7.
    ASSERT_TRUE(agent->SetDestination({4.6f, 0, 0})); // walkable with the surface's radius of 0.3 only
    Step(480);
    const Vec3 at = agent->transform().position();
    // Tight enough to notice a wrong radius: with 0.5 the mesh would end near 4.5, leaving the
    // agent 0.1 m short.
    EXPECT_LT(std::hypot(at.x - 4.6f, at.z), 0.05f);

    // This scene has no surface, so the mesh must go with the scene that built it.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Empty"));
    EXPECT_FALSE(NavMesh::IsBuilt());
}
