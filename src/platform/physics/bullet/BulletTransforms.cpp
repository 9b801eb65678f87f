/*
 * Carries placements both ways between the game's transforms and Bullet. ReadTransforms moves
 * Bullet's objects to where the game put them, and WriteTransforms copies simulated bodies back.
 * The two share the written values of each body: a transform that still equals them was not moved
 * by the game. World stamps let unchanged objects be skipped, and PoseOfCached spares repeated
 * walks up the hierarchy.
 */
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine::bullet {
namespace {

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++depth;
    return depth;
}

}  // namespace

// A body's Bullet transform is the object's transform times comFrame, so the inverse leads back to
// the object.
btTransform BulletWorld::ObjectTransform(const BodyState& b) const {
    return b.body->getWorldTransform() * b.comFrameInverse;
}

void BulletWorld::Teleport(BodyState& b, const btTransform& objectTransform, bool keepTransformInStep) {
    btTransform placed = objectTransform * b.comFrame;
    b.body->setWorldTransform(placed);
    // Set together with the world transform, so that Bullet does not see the jump as motion from
    // the old place.
    b.body->setInterpolationWorldTransform(placed);
    b.readStamp = 0;
    if (!b.rigidbody->isKinematic_) b.body->activate(true);
    // Refreshes the bounds at once, so a query before the next step finds the body in its new
    // place.
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
    if (!keepTransformInStep) return;
    Transform& t = b.rigidbody->transform();
    t.SetPosition(FromBt(objectTransform.getOrigin()));
    t.SetRotation(FromBt(objectTransform.getRotation()));
    // Read back from the transform rather than taken from the input, because ReadTransforms
    // compares the local values exactly.
    b.writtenParent = t.parent();
    b.writtenPosition = t.localPosition();
    b.writtenRotation = t.localRotation();
}

// World pose of `t`, with its parent's pose looked up by pointer and stamp. A parent that has
// changed carries another stamp, so its old entry no longer matches.
WorldPose BulletWorld::PoseOfCached(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return WorldPose{t.localPosition(), t.localRotation(), t.localScale()};
    std::uint64_t stamp = parent->worldStamp();
    for (const KnownPose& known : parentPoses_)
        if (known.transform == parent && known.stamp == stamp) return ComposePose(known.pose, t);
    // Held by value, because the nested calls may clear or grow parentPoses_.
    WorldPose pose = PoseOfCached(*parent);
    // A few parents are ever worth keeping: forget them all now and then rather than track them.
    if (parentPoses_.size() >= 64) parentPoses_.clear();
    parentPoses_.push_back({parent, stamp, pose});
    return ComposePose(pose, t);
}

void BulletWorld::ReadTransforms() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        Transform& t = b.rigidbody->transform();
        bool kinematic = b.rigidbody->isKinematic_;
        // Nothing above or at the transform changed since the last look: the body and its riders
        // already sit where it says (a kinematic one was placed from these very values, a dynamic one
        // has not stepped since: its step writes the transform).
        std::uint64_t stamp = t.worldStamp();
        // Bodies with colliders on child objects go on regardless, since a child can move without
        // changing the body's own stamp.
        if (stamp == b.readStamp && !b.hasChildParts) continue;
        b.readStamp = stamp;
        // Only local values are compared. When just the parent of a dynamic body moved, `moved`
        // stays false, and without child parts the body keeps the place Bullet gave it.
        bool moved = t.parent() != b.writtenParent || t.localPosition() != b.writtenPosition ||
                     t.localRotation() != b.writtenRotation;
        if (t.parent() != b.writtenParent) carriersDirty_ = true;
        if (kinematic || moved || b.hasChildParts) {
            WorldPose pose = PoseOfCached(t);
            // Scale is built into the shapes, so a new scale needs a rebuild and not just a new
            // placement.
            if (pose.scale != b.builtScale) {
                RebuildBody(b);
                continue;
            }
            btTransform placed = ToBt(WorldPose{pose.position, pose.rotation}) * b.comFrame;
            // For a kinematic body the interpolation transform is left alone: Bullet works out its
            // velocity from the difference between the two.
            b.body->setWorldTransform(placed);
            if (!kinematic) {
                // The game moved a dynamic body's transform: it goes there, keeping its velocity.
                b.body->setInterpolationWorldTransform(placed);
                b.body->activate(true);
            }
            b.writtenParent = t.parent();
            b.writtenPosition = t.localPosition();
            b.writtenRotation = t.localRotation();
            if (b.hasChildParts) {
                // Colliders on child objects: any change of their placement rebuilds the compound.
                bool changed = false;
                for (std::size_t i = 0; i < b.parts.size() && !changed; ++i) {
                    // Parts on the body's own object cannot shift against it.
                    if (!b.parts[i] || &b.parts[i]->transform() == &t) continue;
                    btTransform local =
                        Relative(pose, PoseOfCached(b.parts[i]->transform())) * b.shapes[i]->offset;
                    // Both sides are in the object's frame: comFrame takes a compound child back
                    // from the mass centre, and a single shape sits at comFrame itself.
                    btTransform expected =
                        b.compound ? b.comFrame * b.compound->getChildTransform(int(i)) : b.comFrame;
                    // Squared lengths, so 1e-10 tolerates rounding of about 1e-5 in position.
                    changed = (local.getOrigin() - expected.getOrigin()).length2() > 1e-10f ||
                              (local.getRotation() - expected.getRotation()).length2() > 1e-10f;
                }
                if (changed) {
                    RebuildBody(b);
                    continue;
                }
            }
        }
        btTransform object = ObjectTransform(b);
        // Riders have Bullet objects of their own and must follow once the body's final place is
        // known.
        for (ColliderState* rider : b.riders) {
            rider->object->setWorldTransform(object * rider->local);
        }
    }
    for (auto& cp : colliders_) {
        ColliderState& c = *cp;
        // Owned colliders are placed through their body above.
        if (c.owner || !c.object) continue;
        std::uint64_t stamp = c.collider->transform().worldStamp();
        if (stamp == c.placedStamp) continue;
        c.placedStamp = stamp;
        WorldPose pose = PoseOfCached(c.collider->transform());
        // The stamp can change while the resulting pose stays the same; nothing needs to move
        // then.
        if (pose.position == c.lastPose.position && pose.rotation == c.lastPose.rotation &&
            pose.scale == c.lastPose.scale)
            continue;
        if (pose.scale != c.builtScale) {
            RebuildStatic(c);
            continue;
        }
        c.lastPose = pose;
        c.object->setWorldTransform(ToBt(pose) * c.shape->offset);
        // Moving the object does not update its bounds by itself, and queries search by those.
        world_->updateSingleAabb(c.object.get());
    }
}

void BulletWorld::WriteTransforms() {
    bool rebuilt = writeOrderDirty_;
    // The list holds plain pointers, so it is filled again from bodies_ whenever it is marked
    // dirty.
    if (writeOrderDirty_) {
        writeOrder_.clear();
        for (auto& b : bodies_)
            writeOrder_.push_back(b.get());
        writeOrderDirty_ = false;
    }
    // Parents first, so that a child body lands where Bullet put it whatever its parent did. Depths
    // change only with the hierarchy.
    bool reorder = false;
    if (rebuilt || writeOrderChecked_ != Transform::hierarchyChanges()) {
        for (BodyState* b : writeOrder_) {
            int depth = Depth(b->rigidbody->transform());
            if (depth != b->depth) reorder = true;
            b->depth = depth;
        }
        writeOrderChecked_ = Transform::hierarchyChanges();
    }
    if (reorder)
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyState* l, const BodyState* r) { return l->depth < r->depth; });
    for (BodyState* b : writeOrder_) {
        // Kinematic bodies are driven by the game, so their transforms are not overwritten.
        if (b->rigidbody->isKinematic_ || !b->inWorld) continue;
        Transform& t = b->rigidbody->transform();
        btTransform object = ObjectTransform(*b);
        Vector3 position = FromBt(object.getOrigin());
        Quaternion rotation = FromBt(object.getRotation());
        if (Transform* parent = t.parent()) {
            WorldPose p = PoseOfCached(*parent);
            Quaternion inverse = glm::inverse(p.rotation);
            // Undoes ComposePose: with the parent at x = 10 and scale 2, a body at x = 16 gets the
            // local value 3, and 10 + 2 * 3 leads back to 16.
            t.SetLocalPosition((inverse * (position - p.position)) / p.scale);
            t.SetLocalRotation(inverse * rotation);
        } else {
            t.SetLocalPosition(position);
            t.SetLocalRotation(rotation);
        }
        // Remembers the stored values, so the next ReadTransforms does not mistake this write for
        // a move by the game.
        b->writtenParent = t.parent();
        b->writtenPosition = t.localPosition();
        b->writtenRotation = t.localRotation();
    }
}

}  // namespace engine::bullet
