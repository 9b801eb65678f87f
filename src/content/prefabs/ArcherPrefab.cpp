/*
 * Describes an archer of either side as a prefab whose builder puts the whole object together. The
 * root gets the shared components first, then the pivot with the aiming points and the bow, then
 * one model per skin, and at the end the controller of its side. The side settles the name, the
 * tag and that controller; the rest is alike for both. The same tag goes to the root, the arrows
 * and the skins, so the three agree.
 */
#include "content/prefabs/ArcherPrefab.h"

#include "content/prefabs/ArcherSkinModel.h"
#include "content/prefabs/ArrowPrefab.h"
#include "content/prefabs/BowPrefab.h"
#include "content/prefabs/EffectPrefabs.h"
#include "content/prefabs/PrefabMeshes.h"
#include "content/prefabs/TrajectoryDotPrefab.h"
#include "content/sounds/SoundCues.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/HitFeedback.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using engine::GameObject;
using engine::Vector3;

namespace content {
namespace {

// The next two distances are measured from this pivot along its z axis. With the pivot unturned,
// arrows start at {0, 1.5, 1.0} from the root and the bow hand sits at {0, 1.5, 0.45}.
constexpr Vector3 kPivot{0, 1.5f, 0.1f};
constexpr float kSpawnDistance = 0.9f;
constexpr float kBowHandDistance = 0.35f;

Projection* BuildProjection(const char* name, engine::Transform& parent, float flightTime) {
    GameObject* object = GameObject::Create(name, parent);
    auto* projection = object->AddComponent<Projection>();
    GameObject* dots = GameObject::Create("Dots", object->transform());
    projection->_parentForDots = &dots->transform();
    projection->_dotTemplate = TrajectoryDotPrefab();
    // The real launch: a force F held for one step h on a mass m leaves at F * h / m.
    projection->_powerMultiplier = engine::Time::fixedDeltaTime() / kArrowMass;
    projection->distanceBetweenPoints = 0.05f;
    // Despite the field's name, what it receives here is a flight time, not a length.
    projection->projectionDistance = flightTime;
    return projection;
}

}  // namespace

const char* TagOf(ArcherSide side) {
    return side == ArcherSide::Player ? "Player" : "Enemy";
}

engine::Prefab<Archer> ArcherPrefab(ArcherSide side, const DuelAssets& assets) {
    // Copied out of the assets so that the builder below owns what it needs: it may run after the
    // reference passed in has gone.
    auto controller = assets.archerController;
    return engine::Prefab<Archer>(side == ArcherSide::Player ? "PlayerArcher" : "EnemyArcher", [side,
                                                                                                controller] {
        const char* tag = TagOf(side);
        GameObject* root = GameObject::Create(side == ArcherSide::Player ? "PlayerArcher" : "EnemyArcher");
        root->SetTag(tag);
        auto* archer = root->AddComponent<Archer>();
        auto* skins = root->AddComponent<ArcherSkinsManager>();
        auto* health = root->AddComponent<Health>();
        root->AddComponent<EffectsHandler>();
        AddArcherSounds(*root);
        auto* feedback = root->AddComponent<HitFeedback>();
        feedback->_flashMaterial = engine::Material::Create("hit-flash", {1, 0.35f, 0.3f, 1}, 0.9f);
        feedback->_groundPuff = GroundPuffPrefab();
        auto* body = root->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, the body is moved by code alone, and the trigger below
        // reports touches without pushing anything.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* trunk = root->AddComponent<engine::CapsuleCollider>();
        trunk->SetIsTrigger(true);
        // Centred at 0.95 with a height of 1.7, the capsule reaches from 0.1 above the feet to
        // 1.8.
        trunk->SetCenter({0, 0.95f, 0});
        trunk->SetRadius(0.22f);
        trunk->SetHeight(1.7f);
        health->_maxHP = 3;
        // A soft dark patch at the feet ties the archer to the ground and shows where it stands.
        auto* shadow = AddMesh(root->transform(), "BlobShadow", engine::MeshShape::Disc, {1.1f, 0.01f, 0.8f},
                               {0, 0, 0, 0.5376f}, {0, 0.035f, 0})
                           ->GetComponent<engine::MeshRenderer>();
        // The disc stands in for a shadow, so it must not cast one itself.
        shadow->castShadows = false;
        shadow->material->decal = true;

        archer->_attackPowerMultiplier = kArcherFullDrawForce;
        archer->_tensioningAnimationDuration = 0.25f;
        archer->_arrowTemplate = ArrowPrefab(tag);
        GameObject* pivot = GameObject::Create("RotatePivot", root->transform());
        // Whatever hangs under this pivot turns with it: the arrow's start, the hand goal and,
        // through the hand, the bow. The projection start and the bowstring copy are children of
        // the root instead, so aiming does not carry them along.
        pivot->transform().SetLocalPosition(kPivot);
        archer->_parentForRotate = &pivot->transform();
        GameObject* spawn = GameObject::Create("ArrowSpawn", pivot->transform());
        spawn->transform().SetLocalPosition({0, 0, kSpawnDistance});
        archer->_parentForSpawn = &spawn->transform();
        GameObject* bowHand = GameObject::Create("LeftHandGoal", pivot->transform());
        bowHand->transform().SetLocalPosition({0, 0, kBowHandDistance});
        archer->_leftHandIK = &bowHand->transform();
        GameObject* projectionStart = GameObject::Create("ProjectionStart", root->transform());
        archer->_parentForSpawnProjection = &projectionStart->transform();
        GameObject* stringCopy = GameObject::Create("BowstringCenterCopy", root->transform());
        archer->_bowstringCenterCopy = &stringCopy->transform();

        BowController* bow = BuildBow(&bowHand->transform());
        archer->_bowController = bow;
        // Taken from the finished bow, so the bow has to be built before this line.
        archer->_bowstringCenter = bow->_bowstringCenter;
        archer->_bowSkin = 1;

        skins->_physicTag = tag;
        skins->_archerSkin = ArcherSkin::Duck;
        // Models are added in enum order, so a skin's value is also its index in the list. Every
        // archer carries all of them, whichever skin is chosen.
        for (int i = 0; i < static_cast<int>(EnumCount<ArcherSkin>()); ++i)
            skins->_archerSkinsData.push_back(
                BuildArcherSkinModel(static_cast<ArcherSkin>(i), root->transform(), controller));

        if (side == ArcherSide::Player) {
            auto* player = root->AddComponent<PlayerController>();
            player->_forceAnglesBorders = {-10, 70};
            // Two separate projections, so the current aim and the last turn can be shown side by
            // side; the enemy has none.
            player->_currentTurnProjection =
                BuildProjection("CurrentTurnProjection", root->transform(), 1.5f);
            player->_lastTurnProjection = BuildProjection("LastTurnProjection", root->transform(), 1.5f);
        } else {
            auto* enemy = root->AddComponent<EnemyController>();
            // Narrower than the player's borders of -10 to 70, so the enemy's range never reaches
            // below zero. Its power likewise starts at 0.5, not at nothing.
            enemy->_angleRange = {0, 60};
            enemy->_powerRange = {0.5f, 1};
        }
        return root;
    });
}

}  // namespace content
