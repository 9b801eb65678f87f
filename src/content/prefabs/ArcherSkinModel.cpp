/*
 * Builds one animal archer out of primitive meshes hung on a bone hierarchy made in code.
 * BuildArcherSkinModel looks up the animal's proportions and palette, creates the bones with the
 * plain trunk, head and limbs, and collects the bones that carry decoration in a Figure. Dress
 * then picks the function that adds the animal's own features to those bones. After that the chest
 * frame is turned for aiming, and the animator, ragdoll and attachment points are added, which
 * need the finished skeleton. Offsets are local to the bone a mesh hangs on, so moving a bone or
 * changing a proportion shifts what was placed against it.
 */
#include "content/prefabs/ArcherSkinModel.h"

#include <cmath>
#include <iterator>

#include "content/prefabs/PrefabMeshes.h"
#include "content/prefabs/SkinColors.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/EventRetranslator.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ragdoll/HumanRagdollBuilder.h"
#include "platform/ragdoll/RagdollController.h"

using engine::GameObject;
using engine::MeshShape;
using engine::Transform;
using engine::Vector3;

namespace content {
namespace {

using engine::Color;
using engine::Vector2;

// Besides being the dark paint, this value is a signal to AddEyes: an iris of exactly this colour
// gets no separate pupil.
constexpr Color kInk{0.07f, 0.06f, 0.06f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Only the local position is set, so the skeleton is laid out by offsets from parent to child, and
// the chest turn at the end of BuildArcherSkinModel is the one rotation given to bones here.
Transform& Bone(const char* name, Transform& parent, Vector3 local) {
    GameObject* bone = GameObject::Create(name, parent);
    bone->transform().SetLocalPosition(local);
    return bone->transform();
}

// The bones an animal's looks hang on, left side first, and its colours. Decorations go on the
// hips (which carry the body), the neck and head, and the limbs, so that they move with the pose.
struct Figure {
    // The references and pointers only borrow bones that belong to the model's hierarchy. Index 0
    // of each array is the left limb and index 1 the right, the same order as kSides, so one index
    // serves both.
    Transform& hips;
    Transform& neck;
    Transform& head;
    Transform* lowerArms[2];
    Transform* hands[2];
    Transform* feet[2];
    SkinPalette paint;
};

// Left is -x and right is +x, for a body facing +z. Multiplying an x offset by the side mirrors a
// part, and BuildArcherSkinModel also derives the Left and Right bone names from the sign.
constexpr float kSides[2] = {-1, 1};

// The shared shape of every animal: its trunk on the hips and its head, in its own proportions.
struct Build {
    // `body` and `head` are mesh sizes, while `headCentre` is an offset from the head bone, which
    // sits at the base of the head. `thigh` and `shin` are leg thicknesses; the bone lengths are
    // the same for all the animals.
    Vector3 body;
    Vector3 head;
    Vector3 headCentre;
    float thigh, shin;
    bool birdLegs;  // thin shins in the bill's colour
};

// DressCat and DressDino call this again to fit stripes and spikes to the trunk, so those follow a
// change of `body`. Eyes, ears and muzzles use literal offsets and must be adjusted by hand when
// `head` or `headCentre` changes.
Build BuildOf(ArcherSkin skin) {
    switch (skin) {
        case ArcherSkin::Duck:
            return {{0.5f, 0.72f, 0.44f}, {0.36f, 0.34f, 0.36f}, {0, 0.12f, 0.01f}, 0.15f, 0.06f, true};
        // The head centre is 0.26 above its bone, against 0.1 to 0.12 for the others, which leaves
        // room for the long neck that DressGoose draws below it.
        case ArcherSkin::Goose:
            return {{0.46f, 0.74f, 0.44f}, {0.25f, 0.24f, 0.28f}, {0, 0.26f, 0.05f}, 0.14f, 0.06f, true};
        case ArcherSkin::Cat:
            return {{0.4f, 0.7f, 0.32f}, {0.36f, 0.31f, 0.31f}, {0, 0.1f, 0}, 0.12f, 0.1f, false};
        case ArcherSkin::Dog:
            return {{0.44f, 0.72f, 0.34f}, {0.34f, 0.32f, 0.32f}, {0, 0.1f, 0}, 0.13f, 0.11f, false};
        case ArcherSkin::Dino:
            return {{0.46f, 0.74f, 0.4f}, {0.3f, 0.3f, 0.32f}, {0, 0.1f, -0.01f}, 0.16f, 0.12f, false};
        case ArcherSkin::Pig:
            return {{0.54f, 0.72f, 0.48f}, {0.36f, 0.33f, 0.33f}, {0, 0.1f, 0}, 0.15f, 0.12f, false};
    }
    // Reached only by a value that matches no case; it gives a plain figure, which Dress then
    // leaves undecorated.
    return {{0.4f, 0.7f, 0.3f}, {0.26f, 0.26f, 0.26f}, {0, 0.1f, 0}, 0.12f, 0.1f, false};
}

// Two eyes on a round head: `toward` points from the head's centre to the right eye.
void AddEyes(Transform& head, Vector3 centre, float radius, Vector3 toward, float size, Color iris) {
    for (float side : kSides) {
        // The direction is normalised after mirroring, so callers can pass a rough `toward` of any
        // length except zero.
        Vector3 direction = engine::Math::Normalized({side * toward.x, toward.y, toward.z});
        // Sinks the eyeball a quarter of its size below the given radius. For the duck, radius
        // 0.18 and size 0.08 put the eye's centre 0.16 from the head's centre, so it bulges out
        // instead of floating on the surface.
        Vector3 at = centre + direction * (radius - size * 0.25f);
        AddMesh(head, "Eye", MeshShape::Sphere, Vector3(size), kWhite, at);
        // The iris reaches 0.28 + 0.3 = 0.58 of `size` from the eye's centre, past the eyeball's
        // own 0.5, so it shows as a raised disc and is not swallowed by the white.
        AddMesh(head, "Iris", MeshShape::Sphere, Vector3(size * 0.6f), iris, at + direction * (size * 0.28f));
        // A dark iris already reads as a pupil. Only coloured eyes, the cat's and the dino's, get
        // this extra one, taller than it is wide to look like a slit.
        if (iris != kInk)
            AddMesh(head, "Pupil", MeshShape::Sphere, {size * 0.2f, size * 0.5f, size * 0.2f}, kInk,
                    at + direction * (size * 0.5f));
    }
}

void AddHands(const Figure& f, Color color, float size) {
    for (Transform* hand : f.hands)
        AddMesh(*hand, "Paw", MeshShape::Sphere, Vector3(size), color);
}

// Orange webbed feet: a flat fan wide at the toes.
void AddWebbedFeet(const Figure& f) {
    for (Transform* foot : f.feet) {
        // A cone is wide at its first point and narrows to its second, so the span runs backwards,
        // from the toes at z 0.2 to the heel at -0.05. Swapping the points would put the wide end
        // at the heel.
        AddSpan(*foot, "WebbedFoot", MeshShape::Cone, {0, -0.06f, 0.2f}, {0, -0.06f, -0.05f}, {0.22f, 0.035f},
                f.paint.accent);
        for (float toe : {-0.07f, 0.0f, 0.07f})
            AddSpan(*foot, "Toe", MeshShape::Capsule, {0, -0.045f, 0.02f}, {toe, -0.045f, 0.19f},
                    {0.03f, 0.03f}, f.paint.accent);
    }
}

void AddPaws(const Figure& f, Color color) {
    for (Transform* foot : f.feet)
        AddMesh(*foot, "Paw", MeshShape::Sphere, {0.13f, 0.08f, 0.2f}, color, {0, -0.04f, 0.05f});
}

void DressDuck(const Figure& f) {
    const SkinPalette& p = f.paint;
    AddMesh(f.head, "UpperBill", MeshShape::Sphere, {0.24f, 0.07f, 0.26f}, p.accent, {0, 0.07f, 0.2f});
    AddMesh(f.head, "LowerBill", MeshShape::Sphere, {0.18f, 0.05f, 0.2f}, p.accent, {0, 0.035f, 0.18f});
    // The centre repeats the duck's headCentre from BuildOf, and 0.18 is half of its 0.36 head
    // width. The other animals' eyes are matched to their heads in the same way, some only
    // roughly, so a resized head needs new numbers here too.
    AddEyes(f.head, {0, 0.12f, 0.01f}, 0.18f, {0.45f, 0.45f, 0.78f}, 0.08f, kInk);
    AddSpan(f.head, "Tuft", MeshShape::Cone, {0, 0.26f, 0.02f}, {0, 0.38f, -0.06f}, {0.06f, 0.04f}, p.body);
    AddSpan(f.head, "Tuft", MeshShape::Cone, {0, 0.26f, 0.05f}, {0, 0.35f, 0.08f}, {0.05f, 0.035f}, p.body);
    // The tail tuft: three feathers fanned up behind.
    for (float spread : {-1.0f, 0.0f, 1.0f})
        AddSpan(f.hips, "TailFeather", MeshShape::Cone, {spread * 0.05f, 0.14f, -0.17f},
                {spread * 0.12f, 0.38f - std::abs(spread) * 0.05f, -0.38f}, {0.12f, 0.06f}, p.body);
    // Folded wings along the forearms, and wingtips for hands.
    for (int i = 0; i < 2; ++i) {
        // The offset of 0.12 along the arm is about the middle of the 0.25 forearm, so the wing
        // covers it from elbow to wrist and swings with it.
        AddMesh(*f.lowerArms[i], "Wing", MeshShape::Sphere, {0.34f, 0.05f, 0.16f}, p.detail,
                {kSides[i] * 0.12f, 0, -0.05f});
    }
    AddHands(f, p.body, 0.1f);
    AddWebbedFeet(f);
}

void DressGoose(const Figure& f) {
    const SkinPalette& p = f.paint;
    // The neck hangs on the head bone, not the neck bone, so it turns together with the head. It
    // starts 0.12 below the head bone, just under the neck bone 0.1 below, and ends inside the
    // head mesh.
    AddSpan(f.head, "LongNeck", MeshShape::Capsule, {0, -0.12f, -0.01f}, {0, 0.22f, 0.04f}, {0.13f, 0.13f},
            p.body);
    AddSpan(f.head, "Bill", MeshShape::Cone, {0, 0.245f, 0.12f}, {0, 0.2f, 0.38f}, {0.12f, 0.09f}, p.accent);
    AddMesh(f.head, "BillKnob", MeshShape::Sphere, {0.07f, 0.06f, 0.07f}, kInk, {0, 0.28f, 0.15f});
    AddEyes(f.head, {0, 0.26f, 0.05f}, 0.12f, {0.6f, 0.4f, 0.7f}, 0.05f, kInk);
    // Grey wings folded along the flanks, their dark tips crossing up over the tail.
    for (float side : kSides) {
        AddMesh(f.hips, "Wing", MeshShape::Sphere, {0.08f, 0.28f, 0.46f}, p.detail,
                {side * 0.2f, 0.36f, -0.06f}, {-12, 0, 0});
        AddSpan(f.hips, "WingTip", MeshShape::Cone, {side * 0.19f, 0.38f, -0.2f}, {side * 0.1f, 0.5f, -0.44f},
                {0.06f, 0.16f}, {0.38f, 0.39f, 0.43f, 1});
    }
    AddSpan(f.hips, "Tail", MeshShape::Cone, {0, 0.2f, -0.14f}, {0, 0.4f, -0.44f}, {0.22f, 0.1f}, p.body);
    AddHands(f, p.detail, 0.1f);
    AddWebbedFeet(f);
}

void DressCat(const Figure& f) {
    const SkinPalette& p = f.paint;
    for (float side : kSides) {
        AddSpan(f.head, "Ear", MeshShape::Cone, {side * 0.1f, 0.2f, -0.01f}, {side * 0.15f, 0.37f, -0.01f},
                {0.13f, 0.1f}, p.body);
        // The inner ear is thinner and lies further forward than the ear, so that it shows on the
        // front face only.
        AddSpan(f.head, "InnerEar", MeshShape::Cone, {side * 0.1f, 0.21f, 0.046f},
                {side * 0.143f, 0.35f, 0.0f}, {0.075f, 0.02f}, p.accent);
        AddMesh(f.head, "Muzzle", MeshShape::Sphere, {0.1f, 0.08f, 0.08f}, p.belly,
                {side * 0.04f, 0.04f, 0.13f});
        // Three whiskers a side fanning out from the muzzle.
        for (float tilt : {-1.0f, 0.0f, 1.0f})
            AddSpan(f.head, "Whisker", MeshShape::Box, {side * 0.07f, 0.045f + tilt * 0.01f, 0.15f},
                    {side * 0.26f, 0.045f + tilt * 0.05f, 0.11f}, {0.008f, 0.008f}, kInk);
    }
    AddMesh(f.head, "Nose", MeshShape::Sphere, {0.05f, 0.035f, 0.035f}, p.accent, {0, 0.08f, 0.16f});
    AddEyes(f.head, {0, 0.1f, 0}, 0.155f, {0.4f, 0.3f, 0.85f}, 0.075f, {0.45f, 0.8f, 0.2f, 1});
    // Tabby marks: three strokes on the brow, bands across the back.
    for (float x : {-0.05f, 0.0f, 0.05f})
        AddMesh(f.head, "Stripe", MeshShape::Box, {0.022f, 0.09f, 0.02f}, p.detail, {x, 0.21f, 0.1f},
                {40, 0, 0});
    // The bands are full cylinders slightly larger than the trunk, pushed back by 0.014. With a
    // trunk depth of 0.32 they are 0.33 deep: the back edge lies at -0.179, outside the trunk's
    // -0.16, while the front edge at 0.151 stays hidden inside 0.16. The stripes therefore cross
    // the back and leave the belly plain.
    Build b = BuildOf(ArcherSkin::Cat);
    for (float y : {0.2f, 0.28f, 0.36f, 0.44f})
        AddMesh(f.hips, "Stripe", MeshShape::Cylinder, {b.body.x + 0.012f, 0.035f, b.body.z + 0.01f},
                p.detail, {0, y, -0.014f});
    // A long thin tail: out from the rump, then up behind in a hook, banded.
    const Vector3 control[4] = {
        {0, 0.1f, -0.12f}, {0, -0.12f, -0.52f}, {0, 0.45f, -0.64f}, {0, 0.7f, -0.42f}};
    Vector3 from = control[0];
    // Walks a cubic Bezier curve in 12 equal steps of t. Step 12 gives t = 1 and u = 0, so the
    // last span ends exactly on control[3]; the two middle points only pull the curve and are not
    // on it.
    for (int i = 1; i <= 12; ++i) {
        float t = static_cast<float>(i) / 12, u = 1 - t;
        Vector3 to = control[0] * (u * u * u) + control[1] * (3 * u * u * t) + control[2] * (3 * u * t * t) +
                     control[3] * (t * t * t);
        // Odd steps take the body colour and even ones the stripe colour, so the tail leaves the
        // rump in body colour and its tip, step 12, is dark like the stripes.
        AddSpan(f.hips, "Tail", MeshShape::Capsule, from, to, {0.06f, 0.06f}, i % 2 ? p.body : p.detail);
        // Each span starts where the previous one ended, which keeps the tail free of gaps.
        from = to;
    }
    AddHands(f, p.belly, 0.1f);
    AddPaws(f, p.belly);
}

void DressDog(const Figure& f) {
    const SkinPalette& p = f.paint;
    AddMesh(f.head, "Muzzle", MeshShape::Sphere, {0.21f, 0.16f, 0.22f}, p.belly, {0, 0.03f, 0.14f});
    AddMesh(f.head, "Nose", MeshShape::Sphere, {0.09f, 0.065f, 0.06f}, kInk, {0, 0.09f, 0.245f});
    AddMesh(f.head, "Mouth", MeshShape::Box, {0.1f, 0.012f, 0.02f}, kInk, {0, -0.015f, 0.235f});
    AddEyes(f.head, {0, 0.1f, 0}, 0.16f, {0.42f, 0.4f, 0.8f}, 0.07f, kInk);
    for (float side : kSides) {
        // Long floppy ears hanging down beside the face.
        AddMesh(f.head, "FloppyEar", MeshShape::Sphere, {0.06f, 0.3f, 0.13f}, p.detail,
                {side * 0.175f, 0.03f, -0.01f}, {0, 0, side * 14});
        AddMesh(f.head, "Brow", MeshShape::Sphere, {0.05f, 0.03f, 0.03f}, p.belly,
                {side * 0.07f, 0.2f, 0.13f});
    }
    // Collar and tag hang on the neck bone, so they stay put when only the head turns.
    AddMesh(f.neck, "Collar", MeshShape::Cylinder, {0.25f, 0.05f, 0.23f}, p.accent, {0, 0.06f, 0});
    AddMesh(f.neck, "CollarTag", MeshShape::Sphere, {0.05f, 0.05f, 0.025f}, {1, 0.82f, 0.2f, 1},
            {0, 0.02f, 0.12f});
    AddMesh(f.hips, "BackPatch", MeshShape::Sphere, {0.3f, 0.3f, 0.12f}, p.detail, {0.06f, 0.38f, -0.13f});
    AddSpan(f.hips, "Tail", MeshShape::Capsule, {0, 0.18f, -0.15f}, {0, 0.36f, -0.3f}, {0.08f, 0.08f},
            p.body);
    // Sits just beyond the tail's end point and is slightly thicker than the tail (0.085 against
    // 0.08), so it caps the end completely.
    AddMesh(f.hips, "TailTip", MeshShape::Sphere, Vector3(0.085f), p.belly, {0, 0.38f, -0.31f});
    AddHands(f, p.belly, 0.1f);
    AddPaws(f, p.body);
}

void DressDino(const Figure& f) {
    const SkinPalette& p = f.paint;
    AddSpan(f.head, "Snout", MeshShape::Capsule, {0, 0.05f, 0.06f}, {0, 0.035f, 0.3f}, {0.22f, 0.16f},
            p.body);
    for (float side : kSides) {
        AddMesh(f.head, "Nostril", MeshShape::Sphere, Vector3(0.03f), kInk, {side * 0.045f, 0.085f, 0.4f});
        for (float z : {0.16f, 0.23f, 0.3f, 0.37f})
            AddSpan(f.head, "Tooth", MeshShape::Cone, {side * 0.085f, -0.02f, z}, {side * 0.088f, -0.065f, z},
                    {0.035f, 0.035f}, kWhite, 0.4f);
        AddMesh(f.head, "Brow", MeshShape::Sphere, {0.08f, 0.05f, 0.1f}, p.detail,
                {side * 0.07f, 0.215f, 0.07f});
    }
    AddEyes(f.head, {0, 0.12f, -0.01f}, 0.145f, {0.45f, 0.45f, 0.77f}, 0.07f, {1, 0.85f, 0.1f, 1});
    // Plates down the spine from the crown to the tail's tip: on the head, the back, then the tail.
    AddSpan(f.head, "Spike", MeshShape::Cone, {0, 0.22f, -0.05f}, {0, 0.32f, -0.12f}, {0.04f, 0.1f},
            p.accent);
    AddSpan(f.head, "Spike", MeshShape::Cone, {0, 0.15f, -0.13f}, {0, 0.21f, -0.23f}, {0.04f, 0.09f},
            p.accent);
    Build b = BuildOf(ArcherSkin::Dino);
    // For the dino's depth of 0.4 this is -0.17, 0.03 inside the back surface at -0.2, so the
    // spikes' bases are buried and no gap shows on the curved trunk.
    const float back = -b.body.z * 0.5f + 0.03f;
    for (float y : {0.62f, 0.48f, 0.34f, 0.2f, 0.06f}) {
        // Spikes are largest mid-back and shrink towards both ends: 0.2 at y 0.34, 0.172 at 0.48
        // and 0.144 at 0.62.
        float size = 0.14f + 0.06f * (1 - std::abs(y - 0.34f) / 0.3f);
        AddSpan(f.hips, "Spike", MeshShape::Cone, {0, y, back}, {0, y + 0.05f, back - size},
                {0.045f, size * 0.8f}, p.accent);
    }
    // A thick tail tapering down behind to the ground.
    const Vector3 tail[] = {{0, 0.12f, -0.1f},  {0, 0.0f, -0.3f},    {0, -0.14f, -0.5f},
                            {0, -0.3f, -0.68f}, {0, -0.46f, -0.84f}, {0, -0.58f, -1.0f}};
    // One thickness for each span between neighbouring tail points, so this array must stay one
    // shorter than `tail`. The loop is bounded by `tail` alone and would read past the end here if
    // a point were added without a thickness.
    const float thickness[] = {0.3f, 0.24f, 0.18f, 0.13f, 0.08f};
    for (std::size_t i = 0; i + 1 < std::size(tail); ++i) {
        AddSpan(f.hips, "Tail", MeshShape::Capsule, tail[i], tail[i + 1], Vector2(thickness[i]), p.body);
        // Midway along the span and 0.4 of its thickness up, a little under the surface at 0.5, so
        // the spike is rooted in the tail.
        Vector3 top = (tail[i] + tail[i + 1]) * 0.5f + Vector3(0, thickness[i] * 0.4f, 0);
        // Spikes scale with the tail around a reference thickness of 0.2: the first span, 0.3
        // thick, gets one 0.135 high, and the last, 0.08 thick, one of 0.036.
        AddSpan(f.hips, "Spike", MeshShape::Cone, top,
                top + Vector3(0, 0.09f, -0.06f) * (thickness[i] / 0.2f),
                {0.035f, 0.08f * thickness[i] / 0.2f}, p.accent);
    }
    AddHands(f, p.body, 0.11f);
    for (Transform* foot : f.feet) {
        AddMesh(*foot, "Foot", MeshShape::Sphere, {0.15f, 0.09f, 0.22f}, p.body, {0, -0.04f, 0.05f});
        for (float toe : {-0.045f, 0.0f, 0.045f})
            AddSpan(*foot, "Claw", MeshShape::Cone, {toe, -0.05f, 0.13f}, {toe * 1.3f, -0.07f, 0.21f},
                    {0.035f, 0.035f}, kWhite);
    }
}

void DressPig(const Figure& f) {
    const SkinPalette& p = f.paint;
    AddSpan(f.head, "Snout", MeshShape::Cylinder, {0, 0.06f, 0.12f}, {0, 0.06f, 0.22f}, {0.16f, 0.12f},
            p.accent);
    for (float side : kSides) {
        // The snout ends at z 0.22 and these short discs run from 0.215 to 0.225, so they stand
        // out by 0.005 and do not flicker against its flat face.
        AddSpan(f.head, "Nostril", MeshShape::Cylinder, {side * 0.035f, 0.06f, 0.215f},
                {side * 0.035f, 0.06f, 0.225f}, {0.035f, 0.05f}, {0.45f, 0.18f, 0.22f, 1});
        // Small ears folded forward over the eyes, pink inside.
        AddMesh(f.head, "Ear", MeshShape::Sphere, {0.11f, 0.15f, 0.04f}, p.body, {side * 0.12f, 0.26f, 0.05f},
                {55, 0, -side * 25});
        // Has the same rotation as the ear and must keep it: the smaller, thinner shape is only
        // shifted forward to show on the ear's front.
        AddMesh(f.head, "InnerEar", MeshShape::Sphere, {0.07f, 0.1f, 0.02f}, p.accent,
                {side * 0.123f, 0.25f, 0.067f}, {55, 0, -side * 25});
    }
    AddEyes(f.head, {0, 0.1f, 0}, 0.16f, {0.4f, 0.45f, 0.8f}, 0.055f, kInk);
    // A round belly and a curly tail, curling in the plane the duel is seen in.
    AddMesh(f.hips, "RoundBelly", MeshShape::Sphere, {0.5f, 0.5f, 0.42f}, p.belly, {0, 0.24f, 0.1f});
    // Eleven beads wound in the y-z plane, 0.7 radians apart. The last is at 7 radians, a little
    // over a full turn, while the radius shrinks from 0.075 to 0.045 and each step drifts 0.012
    // forward, which opens the loop into a curl. Neighbouring beads are closer than their 0.06
    // size, so they merge into one cord.
    for (int i = 0; i < 11; ++i) {
        float a = static_cast<float>(i) * 0.7f;
        float r = 0.075f - 0.003f * static_cast<float>(i);
        AddMesh(f.hips, "CurlyTail", MeshShape::Sphere, Vector3(0.06f), p.accent,
                {0, 0.3f + r * std::cos(a), -0.33f - r * std::sin(a) + 0.012f * static_cast<float>(i)});
    }
    AddHands(f, p.detail, 0.09f);
    for (Transform* foot : f.feet)
        AddMesh(*foot, "Hoof", MeshShape::Cylinder, {0.13f, 0.08f, 0.14f}, p.detail, {0, -0.04f, 0.02f});
}

// A new animal needs a case here as well as in BuildOf; without one it is built with only the
// plain trunk, head and limbs.
void Dress(ArcherSkin skin, const Figure& figure) {
    switch (skin) {
        case ArcherSkin::Duck:
            return DressDuck(figure);
        case ArcherSkin::Goose:
            return DressGoose(figure);
        case ArcherSkin::Cat:
            return DressCat(figure);
        case ArcherSkin::Dog:
            return DressDog(figure);
        case ArcherSkin::Dino:
            return DressDino(figure);
        case ArcherSkin::Pig:
            return DressPig(figure);
    }
}

}  // namespace

ArcherSkinData BuildArcherSkinModel(ArcherSkin skin, Transform& parent,
                                    std::shared_ptr<const engine::AnimatorController> controller) {
    GameObject* model = GameObject::Create("Skin_" + std::string(EnumName(skin)), parent);
    const SkinPalette paint = PaletteOf(skin);
    const Build build = BuildOf(skin);

    // The offsets add up from the model's origin at the soles: the head bone ends at 1 + 0.65 =
    // 1.65, and the foot bones at 1 - 0.05 - 0.45 - 0.42 = 0.08. Paws centred 0.04 below the foot
    // bone and 0.08 high then just touch the ground.
    Transform& hips = Bone("Hips", model->transform(), {0, 1.0f, 0});
    Transform& spine = Bone("Spine", hips, {0, 0.1f, 0});
    Transform& chest = Bone("Chest", spine, {0, 0.15f, 0});
    Transform& upperChest = Bone("UpperChest", chest, {0, 0.15f, 0});
    Transform& neck = Bone("Neck", upperChest, {0, 0.15f, 0});
    Transform& head = Bone("Head", neck, {0, 0.1f, 0});
    // The trunk hangs on the hips although it spans the spine and chest, so bending those bones
    // for aiming moves the arms and head but does not tilt the body.
    AddMesh(hips, "Body", MeshShape::Capsule, build.body, paint.body, {0, 0.3f, 0});
    // The belly's front reaches 0.32 + 0.25 = 0.57 of the trunk's depth, past the trunk's own 0.5,
    // so a patch of belly colour shows in front and the rest stays inside.
    AddMesh(hips, "Belly", MeshShape::Sphere, build.body * Vector3(0.74f, 0.6f, 0.5f), paint.belly,
            {0, 0.28f, build.body.z * 0.32f});
    AddMesh(head, "HeadMesh", MeshShape::Sphere, build.head, paint.body, build.headCentre);
    // The limb pointers start out null and are filled by the loop below, so Dress must not run
    // before it is done.
    Figure figure{hips, neck, head, {}, {}, {}, paint};
    for (int i = 0; i < 2; ++i) {
        const float side = kSides[i];
        // The avatar is later bound by bone names, so these names are part of the skeleton's
        // contract and not mere labels. The temporary string lives until the Bone call that uses
        // its c_str() has returned.
        auto named = [&](const char* part) { return std::string(side < 0 ? "Left" : "Right") + part; };
        Transform& shoulder = Bone(named("Shoulder").c_str(), upperChest, {side * 0.05f, 0.1f, 0});
        Transform& upperArm = Bone(named("UpperArm").c_str(), shoulder, {side * 0.1f, 0, 0});
        Transform& lowerArm = Bone(named("LowerArm").c_str(), upperArm, {side * 0.28f, 0, 0});
        Transform& hand = Bone(named("Hand").c_str(), lowerArm, {side * 0.25f, 0, 0});
        // Capsules stand along y, so a quarter turn about z lays them along the arm, which points
        // sideways in this rest pose. The leg capsules need no turn.
        AddMesh(upperArm, "Mesh", MeshShape::Capsule, {0.095f, 0.3f, 0.095f}, paint.body,
                {side * 0.14f, 0, 0}, {0, 0, 90});
        AddMesh(lowerArm, "Mesh", MeshShape::Capsule, {0.085f, 0.27f, 0.085f}, paint.body,
                {side * 0.12f, 0, 0}, {0, 0, 90});
        Transform& upperLeg = Bone(named("UpperLeg").c_str(), hips, {side * 0.1f, -0.05f, 0});
        Transform& lowerLeg = Bone(named("LowerLeg").c_str(), upperLeg, {0, -0.45f, 0});
        Transform& foot = Bone(named("Foot").c_str(), lowerLeg, {0, -0.42f, 0});
        AddMesh(upperLeg, "Mesh", MeshShape::Capsule, {build.thigh, 0.47f, build.thigh}, paint.body,
                {0, -0.22f, 0});
        AddMesh(lowerLeg, "Mesh", MeshShape::Capsule, {build.shin, 0.44f, build.shin},
                build.birdLegs ? paint.accent : paint.body, {0, -0.21f, 0});
        figure.lowerArms[i] = &lowerArm;
        figure.hands[i] = &hand;
        figure.feet[i] = &foot;
    }
    Dress(skin, figure);
    Transform& leftHand = *figure.hands[0];

    // The archer turns its upper chest about the chest's own z axis by the aim's pitch, so the chest's
    // frame is authored with z along the archer's right; the bones above it take the turn back, so
    // that the body stands as it did.
    engine::Quaternion sideways = engine::Math::Euler(0, 90, 0);
    // The upper chest lies on the chest's y axis, so this turn changes its orientation but not its
    // place.
    chest.SetLocalRotation(sideways);
    // Only the direct children, the neck and the two shoulders, need correcting; the bones below
    // them follow. The left shoulder's (-0.05, 0.1, 0) becomes (0, 0.1, -0.05), which under the
    // turned chest is again 0.05 to the left. Position and rotation must both be taken back, or
    // the arms and head would be displaced or face sideways.
    for (Transform* child : upperChest.children()) {
        child->SetLocalPosition(glm::inverse(sideways) * child->localPosition());
        child->SetLocalRotation(glm::inverse(sideways) * child->localRotation());
    }

    auto* animator = model->AddComponent<engine::Animator>();
    // Runs once all bones exist and the chest is turned. The ragdoll builder below is given
    // nothing but the animator, so the avatar has to be bound before that call.
    animator->avatar.BindByBoneNames(model->transform());
    animator->runtimeAnimatorController = std::move(controller);
    auto* retranslator = model->AddComponent<EventRetranslator>();
    engine::RagdollController* ragdoll = engine::HumanRagdollBuilder::Build(*animator);

    auto* links = model->AddComponent<ArcherSkinLinks>();
    links->_animator = animator;
    links->_animatorER = retranslator;
    links->_ragdoll = ragdoll;
    // The bow is held in the left hand, so its parent follows that hand through every pose.
    GameObject* bowParent = GameObject::Create("BowParent", leftHand);
    links->_bowParent = &bowParent->transform();
    GameObject* headEffects = GameObject::Create("HeadEffectParent", head);
    headEffects->transform().SetLocalPosition({0, 0.3f, 0});
    links->_headEffectParent = &headEffects->transform();
    // Attached to the model's root and not to a bone, so ground effects stay at the feet's level
    // while the animation moves the hips and legs.
    GameObject* groundEffects = GameObject::Create("GroundEffectParent", model->transform());
    links->_groundEffectParent = &groundEffects->transform();

    ArcherSkinData data;
    data.Type = skin;
    data.Skin = model;
    data.Links = links;
    return data;
}

}  // namespace content
