/*
 * Keeps a table with one slot per humanoid bone and fills it from an object hierarchy or from a
 * list of paths. Both bulk binders end in Bind, which records the object's local placement at that
 * moment, so they must run while the character stands in its rest pose. Binding a bone again
 * overwrites its slot.
 */
#include "platform/animation/HumanSkeleton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine {

void HumanSkeleton::Bind(HumanBodyBones bone, Transform& transform) {
    if (bone == HumanBodyBones::LastBone) return;
    Bone& b = bones_[Index(bone)];
    b.transform = &transform;
    b.restPosition = transform.localPosition();
    b.restRotation = transform.localRotation();
}

// Walks the tree with an explicit stack. If two objects carry the same bone name, the one visited
// later keeps the slot, yet both are counted.
int HumanSkeleton::BindByBoneNames(Transform& root) {
    int bound = 0;
    std::vector<Transform*> pending{&root};
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        if (auto bone = HumanBodyBoneFromName(t->gameObject().name())) {
            Bind(*bone, *t);
            ++bound;
        }
        for (Transform* child : t->children())
            pending.push_back(child);
    }
    return bound;
}

bool HumanSkeleton::BindPaths(Transform& root,
                              const std::vector<std::pair<HumanBodyBones, std::string>>& paths) {
    bool all = true;
    for (const auto& [bone, path] : paths) {
        Transform* t = path.empty() ? &root : root.Find(path);
        if (!t) {
            Log::Error("HumanSkeleton: no object at '" + path + "' under '" + root.gameObject().name() +
                       "' for bone " + std::string(HumanBodyBoneName(bone)));
            all = false;
            continue;
        }
        Bind(bone, *t);
    }
    return all;
}

Transform* HumanSkeleton::Get(HumanBodyBones bone) const {
    if (bone == HumanBodyBones::LastBone) return nullptr;
    return bones_[Index(bone)].transform.get();
}

}  // namespace engine
