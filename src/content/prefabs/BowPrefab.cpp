#include "content/prefabs/BowPrefab.h"

#include <string>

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
        engine::Color color = ColorOf(skin);
        AddMesh(model->transform(), "Grip", MeshShape::Cylinder, {0.05f, 0.16f, 0.05f}, color);
        // Two limbs leaning back from the grip to the string's tips.
        AddMesh(model->transform(), "UpperLimb", MeshShape::Box, {0.03f, 0.6f, 0.04f}, color,
                {0, 0.28f, -kBowStringRestOffset * 0.5f}, {-15, 0, 0});
        AddMesh(model->transform(), "LowerLimb", MeshShape::Box, {0.03f, 0.6f, 0.04f}, color,
                {0, -0.28f, -kBowStringRestOffset * 0.5f}, {15, 0, 0});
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
