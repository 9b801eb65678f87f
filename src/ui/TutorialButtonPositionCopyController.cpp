/*
 * Copies the reference's position at start; without a reference it logs an error and leaves the
 * object where it is.
 */
#include "ui/TutorialButtonPositionCopyController.h"

#include "platform/core/Log.h"

void TutorialButtonPositionCopyController::Start() {
    engine::Transform* reference = _positionReference.get();
    if (!reference) {
        engine::Log::Error("TutorialButtonPositionCopyController: no position reference");
        return;
    }
    transform().SetPosition(reference->position());
}
