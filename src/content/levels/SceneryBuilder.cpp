/*
 * Turns a level's scenery settings into scene objects: the sky's colours and sun, props on the
 * terrain, rocks along its edges, shadow discs under the boxes and a few birds beyond the far
 * side. One seeded number stream is passed by reference through the prop, rim and bird steps, so
 * an extra draw shifts the ones after it. Props go through a single placing step, which builds a
 * detailed model and, for most kinds, a simple one, and records them in one SceneryDetail
 * component. The birds are handed to that same component, so the props must be built first.
 */
#include "content/levels/SceneryBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/levels/SceneryDetail.h"
#include "content/levels/SceneryMotion.h"
#include "content/prefabs/PrefabMeshes.h"
#include "content/sounds/SoundCues.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkyLook.h"

using engine::Color;
using engine::GameObject;
using engine::MeshShape;
using engine::Vector2;
using engine::Vector3;
using Scenery = content::LevelData::Scenery;

namespace content {
namespace {

// The scenery's own numbers: the same for a seed on every machine, apart from the game's.
class SceneryRandom {
public:
    // The multiplication spreads neighbouring seeds apart, and the added constant keeps seed 0
    // from starting at state 0. Unsigned arithmetic wraps, so a large seed is no problem.
    explicit SceneryRandom(std::uint32_t seed) : state_(seed * 0x9e3779b9u + 0x6d2b79f5u) {}
    float Next() {
        // The state only steps by a constant; the mixing below works on a copy and never feeds
        // back. As the constant is odd, the state passes through all 2^32 values before it
        // repeats.
        std::uint32_t z = (state_ += 0x6d2b79f5u);
        // The multipliers here and on the next line are forced odd, since an even one would push
        // bits out of the product and lose part of the state.
        z = (z ^ (z >> 15)) * (z | 1u);
        z ^= z + (z ^ (z >> 7)) * (z | 61u);
        // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result
        // runs from 0 to just under 1. Converting all 32 bits could round up to 1.
        return static_cast<float>((z ^ (z >> 14)) >> 8) / 16777216.0f;
    }
    // Maps one draw linearly: for a range of 2 to 6, a draw of 0.25 gives 2 + 4 * 0.25 = 3. A
    // range with equal ends gives that value but still uses up a draw.
    float Between(Vector2 range) { return range.x + (range.y - range.x) * Next(); }

private:
    std::uint32_t state_;
};

// Suns stand within about 25 degrees of the duel camera's heading (+z) and below the top of the
// narrowest level's view, so landscape screens show them round, away from the edges.
void SetLook(engine::SkyLook& look, Scenery::Palette palette) {
    // A case writes only the fields it names; the rest, such as the sun's size in the morning or
    // the haze distance outside night, keep what SkyLook starts with.
    switch (palette) {
        case Scenery::Palette::Morning:
            look.top = {0.42f, 0.62f, 0.9f, 1};
            look.horizon = {0.98f, 0.84f, 0.7f, 1};
            look.haze = {0.92f, 0.83f, 0.76f, 1};
            look.hills[0] = {0.74f, 0.7f, 0.78f, 1};
            look.hills[1] = {0.56f, 0.58f, 0.64f, 1};
            look.hills[2] = {0.38f, 0.47f, 0.42f, 1};
            look.sunDirection = {0.239f, 0.174f, 0.956f};
            look.sunColor = {1, 0.88f, 0.66f, 1};
            look.cloudColor = {1, 0.93f, 0.88f, 1};
            look.cloudCover = 0.35f;
            look.lightDirection = {-0.55f, -0.45f, -0.7f};
            look.lightColor = {0.66f, 0.56f, 0.44f, 1};
            look.ambient = {0.42f, 0.44f, 0.5f, 1};
            break;
        case Scenery::Palette::Noon:
            look.sunDirection = {-0.3f, 0.242f, 0.923f};
            break;  // otherwise the look's own defaults
        case Scenery::Palette::Dusk:
            look.top = {0.2f, 0.2f, 0.42f, 1};
            look.horizon = {1, 0.58f, 0.34f, 1};
            look.haze = {0.84f, 0.55f, 0.45f, 1};
            look.hills[0] = {0.58f, 0.4f, 0.46f, 1};
            look.hills[1] = {0.41f, 0.29f, 0.38f, 1};
            look.hills[2] = {0.26f, 0.2f, 0.27f, 1};
            look.sunDirection = {-0.406f, 0.07f, 0.911f};
            look.sunColor = {1, 0.72f, 0.38f, 1};
            look.sunSize = 2.8f;
            look.cloudColor = {1, 0.64f, 0.5f, 1};
            look.cloudCover = 0.5f;
            look.lightDirection = {0.6f, -0.35f, -0.7f};
            look.lightColor = {0.7f, 0.46f, 0.3f, 1};
            look.ambient = {0.36f, 0.31f, 0.4f, 1};
            break;
        case Scenery::Palette::Night:
            look.top = {0.03f, 0.05f, 0.14f, 1};
            look.horizon = {0.13f, 0.17f, 0.31f, 1};
            look.haze = {0.13f, 0.16f, 0.27f, 1};
            look.hills[0] = {0.11f, 0.14f, 0.24f, 1};
            look.hills[1] = {0.08f, 0.1f, 0.18f, 1};
            look.hills[2] = {0.05f, 0.07f, 0.12f, 1};
            look.sunDirection = {0.325f, 0.309f, 0.894f};
            look.sunColor = {0.96f, 0.95f, 0.84f, 1};
            look.sunSize = 2.6f;
            look.night = true;
            look.cloudColor = {0.26f, 0.29f, 0.4f, 1};
            look.cloudCover = 0.3f;
            look.lightDirection = {-0.4f, -0.6f, -0.7f};
            look.lightColor = {0.42f, 0.47f, 0.62f, 1};
            look.ambient = {0.36f, 0.39f, 0.52f, 1};
            look.hazeDistance = 120;
            break;
    }
}

void BuildSky(const LevelData& level) {
    GameObject* object = GameObject::Create("SkyLook");
    auto* look = object->AddComponent<engine::SkyLook>();
    SetLook(*look, level.scenery.palette);
    // The sky takes the seed itself and not a draw from the scenery's stream, so it leaves the
    // places of props and birds untouched.
    look->seed = level.scenery.seed;
}

const Color kLeaves{0.27f, 0.5f, 0.2f, 1}, kNeedles{0.16f, 0.38f, 0.24f, 1}, kBark{0.42f, 0.3f, 0.2f, 1},
    kStone{0.52f, 0.5f, 0.47f, 1}, kPlank{0.55f, 0.4f, 0.26f, 1}, kGrass{0.36f, 0.58f, 0.24f, 1};

// Colours a little apart from prop to prop, so a row of bushes is not one stamp.
Color Tint(Color c, float shade) {
    // Nothing is clamped, so shade must stay small enough to keep the channels below 1. The
    // brightest case here is a fence rail: 0.55 * 1.15 * 1.1 is about 0.7 in red.
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

engine::MeshRenderer& Part(GameObject& root, const char* name, MeshShape shape, Vector3 size, Color color,
                           Vector3 at, Vector3 euler = {0, 0, 0}, float sway = 0) {
    // Size, place and turn are relative to root, so a part follows its prop. The renderer is
    // returned for callers that need to adjust it further, as Shadow does.
    auto* renderer =
        AddMesh(root.transform(), name, shape, size, color, at, euler)->GetComponent<engine::MeshRenderer>();
    // BuildProps later gathers the parts whose sway is above 0, so this value also decides whether
    // a part is listed as swaying.
    renderer->material->sway = sway;
    // Lost in the distance before it is missed: dropped below a few pixels.
    renderer->hideBelowPixels = 2;
    return *renderer;
}

void Shadow(GameObject& root, float across) {
    // Four fifths as deep as it is wide: 2.4 across gives 2.4 by 1.92. The disc lies 0.045 above
    // root's origin so that level ground does not cover it, which means root has to stand on the
    // ground.
    auto& shadow = Part(root, "BlobShadow", MeshShape::Disc, {across, 0.01f, across * 0.8f},
                        {0, 0, 0, 0.4816f}, {0, 0.045f, 0});
    // The disc already plays the part of a shadow, so it must not throw one of its own.
    shadow.castShadows = false;
    shadow.material->decal = true;
}

// The collision box of a full model, before the prop's scale, and the sound its surface is marked
// with. The box can be narrower than what is seen: a tree's is 1.2 wide under a crown of 2.3, so
// the outer leaves stop nothing.
struct Footprint {
    Vector3 size;
    GameSound sound;
};

// The props' generated models, one metre high props standing at the object's origin.
Footprint BuildModel(GameObject& root, Scenery::Kind kind, float shade) {
    // A part's position is its centre, so a trunk 2.2 high sits at 1.1 to stand on the origin.
    // Changing a model's outline means changing the returned size and the coarse model along with
    // it.
    switch (kind) {
        case Scenery::Kind::Tree:
            Part(root, "Trunk", MeshShape::Cylinder, {0.28f, 2.2f, 0.28f}, kBark, {0, 1.1f, 0});
            Part(root, "Crown", MeshShape::Sphere, {2.3f, 2.0f, 2.3f}, Tint(kLeaves, shade), {0, 2.7f, 0}, {},
                 0.6f);
            Part(root, "CrownLeft", MeshShape::Sphere, {1.6f, 1.4f, 1.6f}, Tint(kLeaves, shade * 1.08f),
                 {0.55f, 3.2f, 0.2f}, {}, 0.7f);
            Part(root, "CrownRight", MeshShape::Sphere, {1.5f, 1.3f, 1.5f}, Tint(kLeaves, shade * 0.92f),
                 {-0.6f, 3.0f, -0.3f}, {}, 0.7f);
            Shadow(root, 2.4f);
            return {{1.2f, 3.8f, 1.2f}, GameSound::HitWood};
        case Scenery::Kind::Pine:
            Part(root, "Trunk", MeshShape::Cylinder, {0.24f, 1.4f, 0.24f}, kBark, {0, 0.7f, 0});
            // The three cones overlap, and their sway rises from 0.3 through 0.45 to 0.6, so the
            // pine moves least near the trunk and most at the tip.
            Part(root, "Lower", MeshShape::Cone, {2.1f, 1.9f, 2.1f}, Tint(kNeedles, shade), {0, 1.85f, 0}, {},
                 0.3f);
            Part(root, "Middle", MeshShape::Cone, {1.6f, 1.6f, 1.6f}, Tint(kNeedles, shade * 1.06f),
                 {0, 2.75f, 0}, {}, 0.45f);
            Part(root, "Top", MeshShape::Cone, {1.0f, 1.3f, 1.0f}, Tint(kNeedles, shade * 1.12f),
                 {0, 3.55f, 0}, {}, 0.6f);
            Shadow(root, 2.0f);
            return {{1.0f, 4.2f, 1.0f}, GameSound::HitWood};
        case Scenery::Kind::Bush:
            Part(root, "Body", MeshShape::Sphere, {1.2f, 0.85f, 1.1f}, Tint(kLeaves, shade), {0, 0.38f, 0},
                 {}, 0.35f);
            Part(root, "Left", MeshShape::Sphere, {0.8f, 0.65f, 0.8f}, Tint(kLeaves, shade * 1.1f),
                 {0.5f, 0.32f, 0.15f}, {}, 0.45f);
            Part(root, "Right", MeshShape::Sphere, {0.75f, 0.6f, 0.7f}, Tint(kLeaves, shade * 0.9f),
                 {-0.45f, 0.3f, -0.1f}, {}, 0.45f);
            Shadow(root, 1.7f);
            return {{1.6f, 0.8f, 1.1f}, GameSound::HitGround};
        case Scenery::Kind::Rock:
            // With a height of 0.75 and its centre at 0.22, the lower part of the ball is below
            // the origin, so the stone looks bedded in the ground.
            Part(root, "Stone", MeshShape::Sphere, {1.3f, 0.75f, 1.0f}, Tint(kStone, shade), {0, 0.22f, 0},
                 {0, 0, 8});
            Part(root, "Chip", MeshShape::Sphere, {0.6f, 0.45f, 0.55f}, Tint(kStone, shade * 0.9f),
                 {0.55f, 0.14f, 0.3f}, {10, 30, 0});
            Shadow(root, 1.5f);
            return {{1.3f, 0.6f, 1.0f}, GameSound::HitStone};
        case Scenery::Kind::Fence:
            // Posts stand one unit apart at -1.5, -0.5, 0.5 and 1.5, centred on the origin.
            for (int i = 0; i < 4; ++i) {
                std::string name = "Post" + std::to_string(i + 1);
                Part(root, name.c_str(), MeshShape::Box, {0.12f, 1.0f, 0.12f}, Tint(kPlank, shade),
                     {-1.5f + static_cast<float>(i), 0.5f, 0});
            }
            // The rails reach 1.65 to each side, a little past the outer posts. At z -0.07 they
            // cut into the posts' front face at -0.06 and stand out in front of it.
            Part(root, "TopRail", MeshShape::Box, {3.3f, 0.1f, 0.05f}, Tint(kPlank, shade * 1.1f),
                 {0, 0.78f, -0.07f});
            Part(root, "LowRail", MeshShape::Box, {3.3f, 0.1f, 0.05f}, Tint(kPlank, shade * 1.1f),
                 {0, 0.4f, -0.07f});
            return {{3.3f, 1.0f, 0.2f}, GameSound::HitWood};
        case Scenery::Kind::Grass:
            for (int i = 0; i < 4; ++i) {
                // Steps of 1.6 radians are close to a quarter turn, so the four blades spread
                // round a circle of radius 0.12, each tilted differently. Their feet reach
                // slightly below the origin, so the tilt leaves no gap over level ground.
                float a = static_cast<float>(i) * 1.6f;
                std::string name = "Blade" + std::to_string(i + 1);
                Part(root, name.c_str(), MeshShape::Cone, {0.07f, 0.5f, 0.07f}, Tint(kGrass, shade),
                     {0.12f * std::cos(a), 0.22f, 0.12f * std::sin(a)},
                     {12 * std::sin(a), 0, 14 * std::cos(a)}, 1);
            }
            return {{0.3f, 0.5f, 0.3f}, GameSound::HitGround};
    }
    // Reached only by a kind with no case above: it gets no parts, yet if it collides its box is 1
    // by 1 by 1.
    return {{1, 1, 1}, GameSound::HitGround};
}

// The same props seen from afar: one or two parts in the full model's outline, without the details
// a few pixels would not show. Grass has none: it goes instead.
void BuildCoarseModel(GameObject& root, Scenery::Kind kind, float shade) {
    // No part here is given a sway, so none enters the swaying list. No footprint is returned
    // either: the collider is sized from the full model and does not depend on which model shows.
    switch (kind) {
        case Scenery::Kind::Tree:
            Part(root, "Trunk", MeshShape::Cylinder, {0.28f, 2.2f, 0.28f}, kBark, {0, 1.1f, 0});
            Part(root, "Crown", MeshShape::Sphere, {2.5f, 2.5f, 2.4f}, Tint(kLeaves, shade), {0, 2.85f, 0});
            Shadow(root, 2.4f);
            return;
        case Scenery::Kind::Pine:
            Part(root, "Trunk", MeshShape::Cylinder, {0.24f, 1.4f, 0.24f}, kBark, {0, 0.7f, 0});
            // One cone replaces three within the same height: centred at 2.55 and 3.3 high, it
            // runs from 0.9 to 4.2, like the full model's stack. The shade of 1.05 lies between
            // those of the three cones.
            Part(root, "Needles", MeshShape::Cone, {2.1f, 3.3f, 2.1f}, Tint(kNeedles, shade * 1.05f),
                 {0, 2.55f, 0});
            Shadow(root, 2.0f);
            return;
        case Scenery::Kind::Bush:
            Part(root, "Body", MeshShape::Sphere, {1.6f, 0.8f, 1.2f}, Tint(kLeaves, shade), {0, 0.36f, 0});
            return;
        case Scenery::Kind::Rock:
            Part(root, "Stone", MeshShape::Sphere, {1.3f, 0.75f, 1.0f}, Tint(kStone, shade), {0, 0.22f, 0},
                 {0, 0, 8});
            return;
        case Scenery::Kind::Fence:
            for (float x : {-1.5f, 1.5f})
                Part(root, x < 0 ? "LeftPost" : "RightPost", MeshShape::Box, {0.12f, 1.0f, 0.12f},
                     Tint(kPlank, shade), {x, 0.5f, 0});
            // Both rails stay: a board filling the gap would cover what the fence lets through.
            Part(root, "TopRail", MeshShape::Box, {3.3f, 0.1f, 0.05f}, Tint(kPlank, shade * 1.1f),
                 {0, 0.78f, -0.07f});
            Part(root, "LowRail", MeshShape::Box, {3.3f, 0.1f, 0.05f}, Tint(kPlank, shade * 1.1f),
                 {0, 0.4f, -0.07f});
            return;
        case Scenery::Kind::Grass:
            return;
    }
}

// A prop's models hang under it: `Model`, and `Coarse` (inactive) for the distance, which SceneryDetail
// switches between. `rim`: at the edge of the world, where only the coarse model would show anyway (it
// counts as scattered: the level does not place it).
void PlaceProp(const LevelData& level, engine::Transform& holder, const Scenery::Prop& prop, float shade,
               int number, SceneryDetail& detail, bool scattered, bool rim = false) {
    GameObject* root = GameObject::Create("Prop" + std::to_string(number), holder);
    // The prop's place is a point on the ground plan, so its y is the world's z. Its height is
    // taken from the terrain and is not part of the level's prop data.
    float ground = level.terrain.HeightAt(prop.at.x, prop.at.y);
    root->transform().SetPositionAndRotation({prop.at.x, ground, prop.at.y},
                                             engine::Math::Euler(0, prop.turn, 0));
    // The scale sits on the root, above both models and on the object that gets the collider, so
    // picture and box grow together.
    root->transform().SetLocalScale(Vector3(prop.scale));
    GameObject* model = GameObject::Create("Model", root->transform());
    // The rim never collides: it needs no footprint.
    Footprint footprint{};
    if (rim)
        BuildCoarseModel(*model, prop.kind, shade);
    else
        footprint = BuildModel(*model, prop.kind, shade);
    if (prop.collides) {
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->SetSize(footprint.size);
        // Raised by half its height so that the box stands on the root's origin: a fence 1.0 high
        // is centred at 0.5.
        box->SetCenter({0, footprint.size.y / 2, 0});
        MarkSurface(*root, footprint.sound);
    }
    // What an arrow can strike is never left out, or it would strike nothing to be seen.
    SceneryDetail::Prop entry;
    entry.model = model;
    entry.at = root->transform().position();
    entry.scattered = scattered && !prop.collides;
    constexpr float kLow = 1;
    // Grass counts as small at any scale, a bush only while it is lower than 1. With a footprint
    // 0.8 high, a bush scaled 1.2 is 0.96 and small, while one scaled 1.3 is 1.04 and not. A prop
    // that collides is never small.
    entry.small =
        !prop.collides && (prop.kind == Scenery::Kind::Grass ||
                           (prop.kind == Scenery::Kind::Bush && footprint.size.y * prop.scale < kLow));
    // Rim props already have the coarse shape as their main model, and grass has no coarse shape,
    // so for both no second model is made. For the others the coarse one starts inactive, or both
    // would be drawn in the same place.
    if (!rim && prop.kind != Scenery::Kind::Grass) {
        GameObject* coarse = GameObject::Create("Coarse", root->transform());
        BuildCoarseModel(*coarse, prop.kind, shade);
        coarse->SetActive(false);
        entry.coarse = coarse;
    }
    detail._props.push_back(entry);
}

// Rocks stand along the terrain's far and side edges: the ground visibly ends there.
void BuildRim(const LevelData& level, engine::Transform& holder, SceneryRandom& random, int& number,
              SceneryDetail& detail) {
    const LevelData::Terrain& t = level.terrain;
    Vector3 far = t.origin + t.size();
    constexpr float kStep = 3.2f, kInset = 1.2f;
    auto rock = [&](float x, float z) {
        Scenery::Prop prop{.kind = Scenery::Kind::Rock,
                           .at = {x, z},
                           .scale = 1.3f + 1.4f * random.Next(),
                           .turn = 360 * random.Next()};
        PlaceProp(level, holder, prop, 0.8f + 0.3f * random.Next(), ++number, detail, true, true);
    };
    // Rocks stand 3.2 apart with up to half a unit of jitter. On terrain from x -20 to 20 the row
    // runs from -18.8 to at most 18.8, which makes 12 rocks.
    for (float x = t.origin.x + kInset; x <= far.x - kInset; x += kStep)
        rock(x + random.Next() - 0.5f, far.z - kInset - random.Next());
    // The side rows start well behind the duel: a tall screen looks along the stage, and a rock
    // across its line would stand in front of the far end of the flight.
    constexpr float kBehindTheDuel = 4;
    // Starts 4 past z 0 or past the terrain's near edge, whichever is farther: an origin at z -10
    // gives 4, one at z 6 gives 10. It stops short of the far row's inset.
    for (float z = std::max(t.origin.z, 0.0f) + kBehindTheDuel; z < far.z - kInset; z += kStep) {
        rock(t.origin.x + kInset + random.Next(), z + random.Next() - 0.5f);
        rock(far.x - kInset - random.Next(), z + random.Next() - 0.5f);
    }
}

SceneryDetail& BuildProps(const LevelData& level, SceneryRandom& random) {
    GameObject* holder = GameObject::Create(SceneryBuilder::kPropsName);
    auto& detail = *holder->AddComponent<SceneryDetail>();
    int number = 0;
    // Props the level names stand exactly where it puts them, without the clearance test below.
    // Each still takes a draw for its shade, so adding one rearranges the scatter that follows.
    for (const Scenery::Prop& prop : level.scenery.props)
        PlaceProp(level, holder->transform(), prop, 0.9f + 0.2f * random.Next(), ++number, detail, false);
    // Never at an archer's feet, where a prop would hide the archer or the first of the flight, nor
    // right behind one, where the archer would stand out less against it.
    constexpr float kClearOfArchers = 2.5f, kClearBehind = 12;
    auto clear = [&](Vector2 at) {
        // Two tests for each archer: a circle of radius 2.5, and a strip 2.5 to either side
        // reaching 12 towards +z. With an archer at the origin, (1, 11) fails the strip although
        // it is 11 away, while (1, -3) passes both.
        for (const LevelData::Archer* a : {&level.player, &level.enemy}) {
            Vector2 from = at - Vector2(a->position.x, a->position.z);
            if (glm::length(from) < kClearOfArchers) return false;
            if (std::abs(from.x) < kClearOfArchers && from.y > 0 && from.y < kClearBehind) return false;
        }
        return true;
    };
    for (const Scenery::Scatter& scatter : level.scenery.scatter)
        for (int i = 0; i < scatter.count; ++i) {
            Scenery::Prop prop{.kind = scatter.kind};
            bool placed = false;
            // Eight tries at a clear spot, then the prop is given up, so a scatter area that lies
            // mostly around the archers yields fewer props than its count.
            for (int attempt = 0; attempt < 8 && !placed; ++attempt) {
                prop.at = {random.Between(scatter.x), random.Between(scatter.z)};
                placed = clear(prop.at);
            }
            // Scale, turn and shade are drawn even for a prop that found no place. The number goes
            // up only when one is placed, so the names have no gaps.
            prop.scale = random.Between(scatter.scale);
            prop.turn = 360 * random.Next();
            float shade = 0.85f + 0.3f * random.Next();
            if (placed) PlaceProp(level, holder->transform(), prop, shade, ++number, detail, true);
        }
    BuildRim(level, holder->transform(), random, number, detail);
    // Has to come after the last prop is placed, or later ones would be missed. The original
    // strength is kept beside each material, so it is still known if the material's own sway is
    // changed.
    for (auto* renderer : holder->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (renderer->material->sway > 0)
            detail._swaying.emplace_back(renderer->material, renderer->material->sway);
    return detail;
}

void BuildObstacleShadows(const LevelData& level) {
    for (std::size_t i = 0; i < level.boxes.size(); ++i) {
        const LevelData::Box& b = level.boxes[i];
        GameObject* object = GameObject::Create("BoxShadow" + std::to_string(i + 1));
        // Set on the terrain under the box's centre, not at the box's own height, so the shadow of
        // a raised box still lies on the ground.
        object->transform().SetPosition(
            {b.center.x, level.terrain.HeightAt(b.center.x, b.center.z), b.center.z});
        // Sized from the longer side so that it shows round the box: a box 1 by 2 gets a shadow 2
        // * 1.4 + 0.4 = 3.2 across.
        Shadow(*object, std::max(b.size.x, b.size.z) * 1.4f + 0.4f);
    }
}

GameObject* BuildBirds(const LevelData& level, SceneryRandom& random) {
    GameObject* object = GameObject::Create("DriftingBirds");
    auto* birds = object->AddComponent<DriftingBirds>();
    const LevelData::Terrain& t = level.terrain;
    // The flight line reaches 30 past the terrain on both sides, so terrain 40 wide gives birds a
    // span of 100.
    birds->_fromX = t.origin.x - 30;
    birds->_toX = t.origin.x + t.size().x + 30;
    Color feathers = level.scenery.palette == Scenery::Palette::Night ? Color{0.02f, 0.03f, 0.06f, 1}
                                                                      : Color{0.12f, 0.11f, 0.13f, 1};
    for (int i = 0; i < 5; ++i) {
        GameObject* body = GameObject::Create("Bird" + std::to_string(i + 1), object->transform());
        body->transform().SetLocalScale(Vector3(1.6f));
        DriftingBirds::Bird bird;
        bird.body = &body->transform();
        for (float side : {-1.0f, 1.0f}) {
            // The wing hangs off a pivot and is shifted by 0.3, half its length, so its inner end
            // lies on the pivot. Turning the pivot then swings the wing from the body and not
            // about its own middle.
            GameObject* pivot = GameObject::Create(side < 0 ? "LeftWing" : "RightWing", body->transform());
            AddMesh(pivot->transform(), "Feathers", MeshShape::Box, {0.6f, 0.04f, 0.2f}, feathers,
                    {side * 0.3f, 0, 0});
            (side < 0 ? bird.leftWing : bird.rightWing) = &pivot->transform();
        }
        // Start points are spread over the whole span and flap phases over about a full turn
        // (6.28), so the birds neither bunch up nor beat in step.
        bird.offset = random.Next() * (birds->_toX - birds->_fromX);
        bird.speed = 1.5f + 2 * random.Next();
        bird.height = 13 + 9 * random.Next();
        // From 10 to 35 beyond the terrain's far edge, so the birds stay behind the stage and its
        // rim of rocks.
        bird.depth = t.origin.z + t.size().z + 10 + 25 * random.Next();
        bird.flapPhase = 6.28f * random.Next();
        birds->_birds.push_back(bird);
    }
    return object;
}

}  // namespace

// The sky and the obstacle shadows take no draws, so where they stand among these calls does not
// affect the layout. The birds draw last, so changing how they are made leaves the props where
// they were.
void SceneryBuilder::Build(const LevelData& level) {
    SceneryRandom random(level.scenery.seed);
    BuildSky(level);
    SceneryDetail& detail = BuildProps(level, random);
    BuildObstacleShadows(level);
    detail._birds = BuildBirds(level, random);
}

}  // namespace content
