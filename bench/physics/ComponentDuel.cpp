/*
 * Builds the duel_layout world out of engine components and advances it in fixed steps of 0.02 s.
 * The constructor creates everything in order: terrain, two jointed ragdolls with kinematic arrows
 * parented to their bones, arrows parented to the ground, then two free arrows. Step() sends those
 * two back to their start at intervals and advances physics_. RawDuel reads the same layout, so a
 * mass, joint limit or sleep setting changed here needs its counterpart changed there, or the
 * timings stop being comparable.
 */
#include "ComponentDuel.h"

#include <string>

#include "DuelLayout.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

using namespace engine;
using namespace duel_layout;

namespace {

GameObject* Arrow(const std::string& name) {
    GameObject* arrow = GameObject::Create(name);
    arrow->AddComponent<BoxCollider>()->SetSize({kArrowSize[0], kArrowSize[1], kArrowSize[2]});
    return arrow;
}

// Puts flying arrow i back at its start with its long z side along the velocity, and clears the
// spin left by earlier hits so that each flight begins alike. Launch(0) gives position (-10, 2,
// 0.3) and velocity (18, 6, 0); arrow 1 mirrors x.
void Relaunch(Rigidbody& rb, int i) {
    float p[3], v[3];
    Launch(i, p, v);
    rb.SetPosition({p[0], p[1], p[2]});
    rb.SetRotation(Math::LookRotation({v[0], v[1], v[2]}));
    rb.SetVelocity({v[0], v[1], v[2]});
    rb.SetAngularVelocity(Vector3(0));
}

}  // namespace

ComponentDuel::ComponentDuel() : runtime_(std::make_unique<Runtime>()) {
    physics_ = &runtime_->Service<PhysicsWorld>();
    GameObject* ground = GameObject::Create("ground");
    ground->transform().SetPosition({kTerrainOrigin, 0, kTerrainOrigin});
    ground->AddComponent<TerrainCollider>()->SetHeights(kTerrainSize, kTerrainSize, 1, TerrainHeights());

    // Parents must precede their children in this list, because bones[part.parent] is read while
    // bones is still being filled.
    std::vector<Part> parts = Ragdoll();
    for (int side = 0; side < 2; ++side) {
        std::vector<GameObject*> bones;
        for (const Part& part : parts) {
            Vector3 world(part.x + kRagdollX[side], part.y, part.z);
            GameObject* bone = part.parent < 0 ? GameObject::Create("hips")
                                               : GameObject::Create("bone", bones[part.parent]->transform());
            bone->transform().SetPosition(world);
            auto* rb = bone->AddComponent<Rigidbody>();
            rb->SetMass(part.mass);
            rb->SetSleepThreshold(0);
            switch (part.shape) {
                case Shape::Box:
                    bone->AddComponent<BoxCollider>()->SetSize({part.a, part.b, part.c});
                    break;
                case Shape::Sphere:
                    bone->AddComponent<SphereCollider>()->SetRadius(part.a);
                    break;
                case Shape::CapsuleX:
                case Shape::CapsuleY: {
                    auto* capsule = bone->AddComponent<CapsuleCollider>();
                    capsule->SetRadius(part.a);
                    capsule->SetHeight(part.b);
                    capsule->SetDirection(part.shape == Shape::CapsuleX ? 0 : 1);
                    break;
                }
            }
            if (part.parent >= 0) {
                auto* joint = bone->AddComponent<CharacterJoint>();
                // The parts start unrotated, so a difference of world points serves as the local
                // anchor, and the side's shift cancels out: for part 3, -0.19 - (-0.35) = 0.16
                // along x.
                joint->SetAnchor(Vector3(part.jx + kRagdollX[side], part.jy, part.jz) - world);
                joint->SetConnectedBody(bones[part.parent]->GetComponent<Rigidbody>());
                joint->SetTwistLimits(-30, 30);
                joint->SetSwingLimits(45, 30);
            }
            bones.push_back(bone);
        }
        for (int i = 0; i < kArrowsPerRagdoll; ++i) {
            GameObject* arrow = Arrow("stuck");
            auto* rb = arrow->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            rb->SetConstraints(RigidbodyConstraints::FreezeAll);
            // Ten arrows over eleven bones: arrow i sits on bone i and the last bone gets none.
            // The modulo matters once there are more arrows than bones.
            Transform& bone = bones[static_cast<std::size_t>(i) % bones.size()]->transform();
            arrow->transform().SetParent(&bone, false);
            arrow->transform().SetLocalPosition({0, 0.01f * i, 0.15f});
        }
    }
    for (int i = 0; i < kArrowsInGround; ++i) {
        GameObject* arrow = Arrow("grounded");
        auto* rb = arrow->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetConstraints(RigidbodyConstraints::FreezeAll);
        float x, y, z;
        GroundArrow(i, x, y, z);
        arrow->transform().SetParent(&ground->transform(), false);
        // Placed in world space after parenting, since the ground's own origin is at x = z = -16.
        // Arrow 7 stands at x = -10 + 2 * 5 = 0 and z = -6 + 1 * 4 = -2.
        arrow->transform().SetPosition({x, y, z});
        arrow->transform().SetRotation(Math::Euler(80, 0, 0));
    }
    for (int i = 0; i < 2; ++i) {
        GameObject* arrow = Arrow("flying");
        auto* rb = arrow->AddComponent<Rigidbody>();
        rb->SetMass(0.1f);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        rb->SetSleepThreshold(0);
        Relaunch(*rb, i);
        flying_.push_back(rb);
    }
}

ComponentDuel::~ComponentDuel() = default;

void ComponentDuel::Step() {
    // The count rises before the test, so the first relaunch comes in the 60th call, just before
    // the step that completes 1.2 s.
    if (++steps_ % kRelaunchEvery == 0)
        for (int i = 0; i < 2; ++i)
            Relaunch(*flying_[static_cast<std::size_t>(i)], i);
    physics_->Step(0.02f);
}
