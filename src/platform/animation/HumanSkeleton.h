#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/HumanBodyBones.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Transform;

/// Which scene object of a character plays which humanoid bone, and the rest pose clips start from.
/// Content builds the bone hierarchy and binds it here; the skeleton only holds weak references.
class HumanSkeleton {
public:
    /// Maps `bone` to `transform`; its local placement now becomes the bone's rest pose.
    void Bind(HumanBodyBones bone, Transform& transform);
    /// Binds `root` and every descendant whose name is a bone name ("Hips", "LeftUpperArm", ...).
    /// Returns how many bones were bound.
    int BindByBoneNames(Transform& root);
    /// Binds each bone to the object at its '/'-separated path under `root`. A path that is not found
    /// logs an error and binds nothing for that bone; returns false if any was missing.
    bool BindPaths(Transform& root, const std::vector<std::pair<HumanBodyBones, std::string>>& paths);

    /// The bone's object, or nullptr when unbound or destroyed.
    Transform* Get(HumanBodyBones bone) const;
    Vector3 restPosition(HumanBodyBones bone) const { return bones_[Index(bone)].restPosition; }
    Quaternion restRotation(HumanBodyBones bone) const { return bones_[Index(bone)].restRotation; }

private:
    struct Bone {
        Ref<Transform> transform;
        Vector3 restPosition{0};
        Quaternion restRotation{1, 0, 0, 0};
    };
    static int Index(HumanBodyBones bone) { return static_cast<int>(bone); }

    std::array<Bone, kHumanBoneCount> bones_;
};

}  // namespace engine
