#include "platform/camera/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"

namespace engine {
namespace {

// Every live camera with the runtime it was made in: with only one, main() needs no search.
struct Made {
    const Camera* camera;
    const Runtime* runtime;
};
std::vector<Made>& AllMade() {
    static std::vector<Made> made;
    return made;
}

bool Counts(Camera& camera) {
    return camera.isActiveAndEnabled() && camera.gameObject().GetComponent<Camera>() == &camera;
}

}  // namespace

Camera::Camera() {
    AllMade().push_back({this, &Runtime::Current()});
}

Camera::~Camera() {
    std::erase_if(AllMade(), [this](const Made& m) { return m.camera == this; });
}

Camera* Camera::main() {
    if (const auto& made = AllMade(); made.size() == 1 && made.front().runtime == &Runtime::Current()) {
        // What the search below would see of it: a live component on a live object of a loaded scene.
        auto* camera = const_cast<Camera*>(made.front().camera);
        const GameObject& object = camera->gameObject();
        bool found = camera->IsAlive() && object.IsAlive() && !object.destroying() &&
                     object.activeInHierarchy() && object.scene().isLoaded();
        return found && Counts(*camera) ? camera : nullptr;
    }
    Camera* first = nullptr;
    for (Camera* camera : FindObjectsOfType<Camera>()) {
        // Each object counts with its first camera only.
        if (!Counts(*camera)) continue;
        if (camera->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

}  // namespace engine
