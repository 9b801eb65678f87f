#include "platform/camera/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"

namespace engine {

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* camera : FindObjectsOfType<Camera>()) {
        // Each object counts with its first camera only.
        if (!camera->isActiveAndEnabled() || camera->gameObject().GetComponent<Camera>() != camera) continue;
        if (camera->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

}  // namespace engine
