/*
 * Clones a template by running its builder between the runtime's BeginBuild and EndBuild, and
 * forwards destroy and keep-alive requests to the current Runtime.
 */
#include "platform/core/Prefab.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {

GameObject* detail::InstantiateRoot(const std::string& name, const std::function<GameObject*()>& build,
                                    Transform* parent, bool placeInWorld, Vector3 position,
                                    Quaternion rotation) {
    if (!build) {
        Log::Error("Instantiate: the template '" + name + "' is empty");
        return nullptr;
    }
    Runtime& runtime = Runtime::Current();
    runtime.BeginBuild(parent ? parent->gameObject().scene().handle() : 0);
    // A Ref, because an Awake run by EndBuild may destroy the root, memory and all.
    Ref<GameObject> root = build();
    if (root) {
        root->SetName(root->name() + "(Clone)");
        // Parenting comes first and keeps local values; a world placement set before it would
        // shift with the parent.
        if (parent) root->transform().SetParent(parent, false);
        if (placeInWorld) root->transform().SetPositionAndRotation(position, rotation);
    }
    // Reached even when the builder returned null, so the build opened above is closed; an Awake
    // run here sees the final name, parent and placement.
    runtime.EndBuild();
    return root.get();
}

void Destroy(Object* object, float delaySeconds) {
    Runtime::Current().Destroy(object, delaySeconds);
}
void DestroyImmediate(Object* object) {
    Runtime::Current().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
    Runtime::Current().DontDestroyOnLoad(object);
}

}  // namespace engine
