#include "content/prefabs/BowPrefab.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/prefabs/PrefabMeshes.h"
#include "content/prefabs/SkinColors.h"
#include "foundation/ArrowSkin.h"
#include "foundation/BowSkin.h"
#include "platform/render/LineRenderer.h"

using engine::GameObject;
using engine::MeshShape;
using engine::Vector3;

namespace content {
namespace {

constexpr float kTipHeight = 0.55f;
// Where the string is tied on the upper limb; every model's limbs pass through it (the lower tip mirrors it).
constexpr Vector3 kTip{0, kTipHeight, -kBowStringRestOffset};

using engine::Color;
using engine::Transform;
using engine::Vector2;

// The lower half of a bow mirrors the upper one across the grip.
Vector3 Half(Vector3 upper, float half) {
    return {upper.x, upper.y * half, upper.z};
}

// A limb through `points` from the grip outwards, tapering from `root` to `tip` thickness, on both halves.
void AddLimbs(Transform& model, const std::vector<Vector3>& points, float root, float tip, Color color) {
    const auto last = static_cast<float>(points.size() - 2);
    for (float half : {1.0f, -1.0f})
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            float w = engine::Math::LerpUnclamped(root, tip, last > 0 ? static_cast<float>(i) / last : 1);
            AddSpan(model, "Limb", MeshShape::Capsule, Half(points[i], half), Half(points[i + 1], half),
                    {w, w}, color);
        }
}

// Points on a circular arc in the y-z plane from the grip's face at `front` to the tip.
std::vector<Vector3> Arc(float front, Vector3 to, int segments) {
    // The centre lies on the z axis, as far from the grip's face as from the tip.
    float centre = (to.y * to.y + to.z * to.z - front * front) / (2 * (to.z - front));
    float radius = front - centre;
    float end = std::atan2(to.y, to.z - centre);
    std::vector<Vector3> points;
    for (int i = 0; i <= segments; ++i) {
        float a = end * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({0, radius * std::sin(a), centre + radius * std::cos(a)});
    }
    return points;
}

// A plain wooden bow: one smooth arc and a leather grip.
void BuildSelfBow(Transform& model, Color wood, Color trim) {
    AddLimbs(model, Arc(0.02f, kTip, 6), 0.06f, 0.03f, wood);
    AddMesh(model, "Grip", MeshShape::Cylinder, {0.06f, 0.16f, 0.065f}, trim, {0, 0, 0.015f});
    for (float half : {1.0f, -1.0f})
        AddMesh(model, "Nock", MeshShape::Sphere, Vector3(0.035f), trim, Half(kTip, half));
}

// A recurve: a stout riser, limbs sweeping back to the string and tips curling away from the archer.
void BuildRecurve(Transform& model, Color limb, Color riser) {
    AddLimbs(model,
             {{0, 0.17f, 0.01f},
              {0, 0.3f, -0.07f},
              {0, 0.42f, -0.14f},
              {0, 0.5f, -0.165f},
              kTip,
              {0, 0.585f, -0.1f},
              {0, 0.6f, -0.04f}},
             0.05f, 0.028f, limb);
    AddSpan(model, "Riser", MeshShape::Capsule, {0, -0.19f, 0.0f}, {0, 0.19f, 0.0f}, {0.055f, 0.07f}, riser);
    AddMesh(model, "Grip", MeshShape::Box, {0.05f, 0.13f, 0.05f}, {0.12f, 0.12f, 0.14f, 1},
            {0, -0.02f, -0.03f});
    AddMesh(model, "ArrowShelf", MeshShape::Box, {0.05f, 0.02f, 0.07f}, riser, {0, 0.055f, 0.02f});
}

// A long bow: thin limbs in a shallow arc, reaching past the string's knots into pointed horn caps.
void BuildLongBow(Transform& model, Color wood, Color horn) {
    std::vector<Vector3> limb = Arc(0.0f, kTip, 5);
    Vector3 past = kTip + engine::Math::Normalized(kTip - limb[limb.size() - 2]) * 0.1f;
    limb.push_back(past);
    AddLimbs(model, limb, 0.036f, 0.022f, wood);
    for (float half : {1.0f, -1.0f}) {
        Vector3 beyond = kTip + (past - kTip) * 2.1f;
        AddSpan(model, "HornNock", MeshShape::Cone, Half(past, half), Half(beyond, half), {0.03f, 0.03f},
                horn);
        AddMesh(model, "Binding", MeshShape::Cylinder, {0.045f, 0.02f, 0.045f}, horn,
                {0, half * 0.09f, 0.0f});
    }
    AddMesh(model, "Grip", MeshShape::Cylinder, {0.044f, 0.14f, 0.05f}, {0.2f, 0.35f, 0.18f, 1});
}

// A compound bow: a machined riser with a sight and a stabiliser, short stiff limbs and wheels at the tips.
void BuildCompound(Transform& model, Color body, Color dark) {
    const Vector3 axle = kTip + Vector3(0, -0.05f, 0.05f);
    AddSpan(model, "Riser", MeshShape::Box, {0, -0.24f, 0.04f}, {0, -0.08f, 0.07f}, {0.04f, 0.05f}, body);
    AddSpan(model, "Riser", MeshShape::Box, {0, 0.24f, 0.04f}, {0, 0.08f, 0.07f}, {0.04f, 0.05f}, body);
    AddSpan(model, "Riser", MeshShape::Box, {0, -0.09f, 0.065f}, {0, 0.09f, 0.065f}, {0.04f, 0.05f}, body);
    AddMesh(model, "Grip", MeshShape::Box, {0.045f, 0.14f, 0.06f}, dark, {0, -0.02f, 0.01f});
    for (float half : {1.0f, -1.0f}) {
        // Split limbs: two thin blades side by side.
        for (float side : {-0.018f, 0.018f})
            AddSpan(model, "Limb", MeshShape::Box, Half({side, 0.22f, 0.04f}, half),
                    Half(axle + Vector3(side, 0, 0), half), {0.014f, 0.045f}, dark);
        AddSpan(model, "Cam", MeshShape::Cylinder, Half(axle + Vector3(-0.012f, 0, 0), half),
                Half(axle + Vector3(0.012f, 0, 0), half), {0.145f, 0.145f}, {0.7f, 0.72f, 0.76f, 1});
        AddSpan(model, "Axle", MeshShape::Cylinder, Half(axle + Vector3(-0.03f, 0, 0), half),
                Half(axle + Vector3(0.03f, 0, 0), half), {0.04f, 0.04f}, dark);
    }
    AddSpan(model, "Stabiliser", MeshShape::Cylinder, {0, -0.06f, 0.08f}, {0, -0.06f, 0.4f}, {0.025f, 0.025f},
            dark);
    AddSpan(model, "StabiliserWeight", MeshShape::Cylinder, {0, -0.06f, 0.37f}, {0, -0.06f, 0.43f},
            {0.05f, 0.05f}, body);
    AddSpan(model, "Sight", MeshShape::Box, {0, 0.14f, 0.08f}, {0, 0.14f, 0.18f}, {0.015f, 0.015f}, dark);
    AddSpan(model, "SightRing", MeshShape::Cylinder, {-0.01f, 0.14f, 0.19f}, {0.01f, 0.14f, 0.19f},
            {0.06f, 0.06f}, dark);
    AddMesh(model, "SightPin", MeshShape::Sphere, Vector3(0.022f), {0.3f, 1, 0.3f, 1}, {0, 0.14f, 0.19f},
            {0, 0, 0}, 1);
}

// A ceremonial bow: a double curve in red lacquer, gold caps, a wrapped grip and a row of gems.
void BuildDecorated(Transform& model, Color lacquer, Color gold) {
    AddLimbs(model,
             {{0, 0.06f, 0.03f},
              {0, 0.16f, 0.075f},
              {0, 0.27f, 0.075f},
              {0, 0.37f, 0.03f},
              {0, 0.46f, -0.06f},
              kTip},
             0.05f, 0.03f, lacquer);
    const Color gems[3] = {{0.2f, 0.9f, 1, 1}, {0.4f, 1, 0.4f, 1}, {0.75f, 0.35f, 1, 1}};
    const Vector3 settings[3] = {{0, 0.17f, 0.1f}, {0, 0.3f, 0.085f}, {0, 0.42f, -0.005f}};
    for (float half : {1.0f, -1.0f}) {
        // A gold ear beyond the knot, curling forward, and a finial on it.
        Vector3 ear = kTip + Vector3(0, 0.06f, 0.045f);
        AddSpan(model, "Ear", MeshShape::Capsule, Half(kTip, half), Half(ear, half), {0.03f, 0.03f}, gold);
        AddMesh(model, "Finial", MeshShape::Sphere, Vector3(0.05f), gold, Half(ear, half));
        for (int i = 0; i < 3; ++i)
            AddMesh(model, "Gem", MeshShape::Sphere, Vector3(0.055f), gems[i], Half(settings[i], half),
                    {0, 0, 0}, 0.6f);
        AddMesh(model, "Band", MeshShape::Cylinder, {0.058f, 0.018f, 0.058f}, gold,
                Half({0, 0.11f, 0.055f}, half), {-25 * half, 0, 0});
    }
    // The grip wrapped in alternating gold and dark cord, a big gem set in front.
    for (int i = 0; i < 5; ++i)
        AddMesh(model, "GripWrap", MeshShape::Cylinder, {0.06f, 0.026f, 0.065f},
                i % 2 ? Color{0.25f, 0.08f, 0.08f, 1} : gold,
                {0, -0.052f + 0.026f * static_cast<float>(i), 0.02f});
    AddMesh(model, "Jewel", MeshShape::Sphere, {0.06f, 0.075f, 0.05f}, {0.2f, 0.45f, 1, 1}, {0, 0.0f, 0.06f},
            {0, 0, 0}, 0.6f);
}

void BuildBowModel(BowSkin skin, Transform& model) {
    Color color = ColorOf(skin), trim = TrimColorOf(skin);
    switch (skin) {
        case BowSkin::s1:
            return BuildSelfBow(model, color, trim);
        case BowSkin::s2:
            return BuildRecurve(model, color, trim);
        case BowSkin::s3:
            return BuildLongBow(model, color, trim);
        case BowSkin::s4:
            return BuildCompound(model, color, trim);
        case BowSkin::s5:
            return BuildDecorated(model, color, trim);
    }
}

engine::LineRenderer* AddString(engine::Transform& parent, const char* name, float width,
                                engine::Color color) {
    GameObject* object = GameObject::Create(name, parent);
    auto* line = object->AddComponent<engine::LineRenderer>();
    line->SetPositions({{0, kTipHeight, 0}, {0, 0, 0}, {0, -kTipHeight, 0}});
    line->startWidth = width;
    line->endWidth = width;
    line->material = engine::Material::Create(name, color, 0.2f);
    return line;
}

}  // namespace

BowController* BuildBow(engine::Transform* parent) {
    GameObject* root = parent ? GameObject::Create("Bow", *parent) : GameObject::Create("Bow");
    auto* bow = root->AddComponent<BowController>();
    bow->_tentionDistance = kBowTensionDistance;
    bow->_shootAnimationTime = 0.08f;

    GameObject* models = GameObject::Create("Models", root->transform());
    for (int i = 0; i < static_cast<int>(EnumCount<BowSkin>()); ++i) {
        auto skin = static_cast<BowSkin>(i);
        GameObject* model = GameObject::Create("Bow_" + std::string(EnumName(skin)), models->transform());
        BuildBowModel(skin, model->transform());
        model->SetActive(false);
        bow->_bowSkins.emplace_back(model);
    }

    // The string's own frame: its rest line on the local y axis, pulled along local -z.
    GameObject* stringRoot = GameObject::Create("String", root->transform());
    stringRoot->transform().SetLocalPosition({0, 0, -kBowStringRestOffset});
    bow->_mainBowstringLR = AddString(stringRoot->transform(), "MainString", 0.008f, {0.95f, 0.95f, 0.9f, 1});
    bow->_leftOutlineBowstringLR =
        AddString(stringRoot->transform(), "OutlineLeft", 0.004f, {0.2f, 0.2f, 0.2f, 1});
    bow->_rightOutlineBowstringLR =
        AddString(stringRoot->transform(), "OutlineRight", 0.004f, {0.2f, 0.2f, 0.2f, 1});
    GameObject* center = GameObject::Create("StringCenter", stringRoot->transform());
    bow->_bowstringCenter = &center->transform();

    // The nocked arrow sits on the string and points along the bow's forward.
    GameObject* fake = GameObject::Create("FakeArrow", center->transform());
    bow->_fakeArrow = &fake->transform();
    for (int i = 0; i < static_cast<int>(EnumCount<ArrowSkin>()); ++i) {
        auto skin = static_cast<ArrowSkin>(i);
        GameObject* model = GameObject::Create("Arrow_" + std::string(EnumName(skin)), fake->transform());
        AddMesh(model->transform(), "Shaft", MeshShape::Cylinder, {0.015f, 0.8f, 0.015f},
                {0.6f, 0.45f, 0.3f, 1}, {0, 0, 0.4f}, {90, 0, 0});
        AddMesh(model->transform(), "Fletching", MeshShape::Box, {0.005f, 0.06f, 0.12f}, ColorOf(skin),
                {0, 0, 0.08f});
        AddMesh(model->transform(), "Head", MeshShape::Cone, {0.03f, 0.06f, 0.03f}, {0.7f, 0.7f, 0.75f, 1},
                {0, 0, 0.82f}, {90, 0, 0});
        model->SetActive(false);
        bow->_arrowSkins.emplace_back(model);
    }
    fake->SetActive(false);
    return bow;
}

engine::Prefab<BowController> BowPrefab() {
    return engine::Prefab<BowController>("Bow", [] { return &BuildBow(nullptr)->gameObject(); });
}

}  // namespace content
