#include "foundation/GlobalManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

engine::Ref<GlobalManager> GlobalManager::instance;

void GlobalManager::Awake() {
    if (instance && instance.get() != this) {
        // Freeing the object inside its own Awake would pull memory out from under the scene build
        // that is waking it; deactivating keeps everything below asleep until the end-of-frame
        // destroy, which runs before any of it could start.
        gameObject().SetActive(false);
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}
