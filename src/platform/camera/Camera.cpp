#include "platform/camera/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace engine {

Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    Runtime::Current().ForEachObject(false, [&](GameObject& object) {
        if (tagged) return;
        auto* camera = object.GetComponent<Camera>();
        if (!camera || !camera->isActiveAndEnabled()) return;
        if (!first) first = camera;
        if (object.CompareTag("MainCamera")) tagged = camera;
    });
    return tagged ? tagged : first;
}

}  // namespace engine
