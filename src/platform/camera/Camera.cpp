#include "platform/camera/Camera.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"

namespace engine {
namespace {

bool Counts(Camera& camera) {
    return camera.isActiveAndEnabled() && camera.gameObject().GetComponent<Camera>() == &camera;
}

}  // namespace

Camera* Camera::main() {
    // Asked many times a frame: the cameras are gathered into a list kept between calls, with no
    // list of the answer made (main thread only).
    static std::vector<Component*> found;
    found.clear();
    Runtime::Current().FindComponents(TypeTestFor<Camera>(), false, found);
    Camera* first = nullptr;
    for (Component* c : found) {
        auto* camera = static_cast<Camera*>(c);
        // Each object counts with its first camera only.
        if (!Counts(*camera)) continue;
        if (camera->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

}  // namespace engine
