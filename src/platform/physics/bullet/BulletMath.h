#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine::bullet {

inline btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

/// World placement of a transform, composed from the local values without 4x4 matrices.
struct WorldPose {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
};

/// `t`'s local values placed in its parent's world pose `p`.
inline WorldPose ComposePose(const WorldPose& p, const Transform& t) {
    WorldPose local{t.localPosition(), t.localRotation(), t.localScale()};
    return {p.position + p.rotation * (p.scale * local.position), p.rotation * local.rotation,
            p.scale * local.scale};
}

inline WorldPose PoseOf(const Transform& t) {
    if (!t.parent()) return WorldPose{t.localPosition(), t.localRotation(), t.localScale()};
    return ComposePose(PoseOf(*t.parent()), t);
}

inline btTransform ToBt(const WorldPose& pose) {
    return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}

/// Placement of `child` in the frame of `base` (rotation and translation in world units, no scale).
inline btTransform Relative(const WorldPose& base, const WorldPose& child) {
    return ToBt(WorldPose{base.position, base.rotation, Vector3(1)}).inverse() * ToBt(child);
}

}  // namespace engine::bullet
