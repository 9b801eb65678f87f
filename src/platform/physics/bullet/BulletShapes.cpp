/*
 * Converts engine colliders into Bullet shapes with the world scale already worked in. BuildShape
 * picks the builder by the collider's concrete type. Each builder returns a ShapeHolder that owns
 * the shape together with its offset from the collider's frame; the solid shapes also get a
 * volume. Sizes use absolute scale and are kept above a small minimum, while offsets keep the
 * sign, so a mirrored object mirrors its centre.
 */
#include "platform/physics/bullet/BulletShapes.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace engine::bullet {
namespace {

constexpr float kDefaultMargin = 0.04f;
constexpr float kPi = std::numbers::pi_v<float>;

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

std::unique_ptr<ShapeHolder> Box(const BoxCollider& box, Vector3 scale) {
    auto holder = std::make_unique<ShapeHolder>();
    Vector3 half = glm::abs(box.size() * scale) * 0.5f;
    half = glm::max(half, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // The margin lies inside a box; thin boxes (arrows) need a thinner one or they would invert.
    float thinnest = std::min({half.x, half.y, half.z});
    // A half extent of 0.05 gets a margin of 0.01; from 0.2 upwards the default 0.04 applies.
    shape->setMargin(std::min(kDefaultMargin, thinnest * 0.2f));
    holder->shape = std::move(shape);
    holder->offset.setOrigin(ToBt(box.center() * scale));
    holder->volume = 8 * half.x * half.y * half.z;
    return holder;
}

std::unique_ptr<ShapeHolder> Sphere(const SphereCollider& sphere, Vector3 scale) {
    auto holder = std::make_unique<ShapeHolder>();
    // A radius of 0.5 under scale (1, -3, 2) becomes 1.5.
    float radius = std::max(1e-4f, sphere.radius() * std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z)));
    holder->shape = std::make_unique<btSphereShape>(radius);
    holder->offset.setOrigin(ToBt(sphere.center() * scale));
    holder->volume = 4.0f / 3.0f * kPi * radius * radius * radius;
    return holder;
}

std::unique_ptr<ShapeHolder> Capsule(const CapsuleCollider& capsule, Vector3 scale) {
    auto holder = std::make_unique<ShapeHolder>();
    int axis = capsule.direction();
    float along = std::abs(scale[axis]);
    // The remainder picks the two axes other than the capsule's own: for axis 2 they are 0 and 1.
    float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float radius = std::max(1e-4f, capsule.radius() * across);
    // The collider's height includes both caps, while Bullet wants the length between their
    // centres: height 2 with radius 0.5 gives 1. A height below the diameter gives 0, which leaves
    // a sphere.
    float cylinder = std::max(0.0f, capsule.height() * along - 2 * radius);
    if (axis == 0)
        holder->shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
    else if (axis == 2)
        holder->shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    else
        holder->shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    holder->offset.setOrigin(ToBt(capsule.center() * scale));
    // The cylinder plus the two caps, which together make one full sphere.
    holder->volume = kPi * radius * radius * (cylinder + 4.0f / 3.0f * radius);
    return holder;
}

std::unique_ptr<ShapeHolder> Terrain(const TerrainCollider& terrain, Vector3 scale) {
    if (terrain.columns() < 2 || terrain.rows() < 2) return nullptr;
    auto holder = std::make_unique<ShapeHolder>();
    // Bullet reads the samples through the pointer it is given and makes no copy, so the holder
    // keeps its own and must live as long as the shape.
    holder->heights = terrain.heights();
    auto [low, high] = std::minmax_element(holder->heights.begin(), holder->heights.end());
    float minHeight = *low, maxHeight = *high;
    // Level ground would have bounds without thickness, so they get at least 1e-3.
    if (maxHeight - minHeight < 1e-3f) maxHeight = minHeight + 1e-3f;
    auto shape =
        std::make_unique<btHeightfieldTerrainShape>(terrain.columns(), terrain.rows(), holder->heights.data(),
                                                    1.0f, minHeight, maxHeight, 1, PHY_FLOAT, false);
    float cell = terrain.cellSize();
    // The shape is built with samples one unit apart; the scaling brings in the cell size.
    shape->setLocalScaling(btVector3(cell * scale.x, scale.y, cell * scale.z));
    holder->shape = std::move(shape);
    // Bullet centres the grid on its bounds; ours starts at the object's origin.
    Vector3 middle((terrain.columns() - 1) * 0.5f * cell, (minHeight + maxHeight) * 0.5f,
                   (terrain.rows() - 1) * 0.5f * cell);
    // With 5 columns and a cell size of 2 the middle lies at x = 4, so the grid runs from 0 to 8.
    holder->offset.setOrigin(ToBt(middle * scale));
    return holder;
}

}  // namespace

// A collider of another type gives null, as does a terrain without a grid.
std::unique_ptr<ShapeHolder> BuildShape(const Collider& collider, Vector3 scale) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) return Box(*box, scale);
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) return Sphere(*sphere, scale);
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) return Capsule(*capsule, scale);
    if (auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) return Terrain(*terrain, scale);
    return nullptr;
}

// Measured on the unrotated bounding box, with a floor of 1e-3 so that the result stays above
// zero.
float ThinnestHalfExtent(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    btVector3 half = (high - low) * 0.5f;
    return std::max(1e-3f, static_cast<float>(half[half.minAxis()]));
}

}  // namespace engine::bullet
