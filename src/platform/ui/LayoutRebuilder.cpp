#include "platform/ui/LayoutRebuilder.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

void CollectActive(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        CollectActive(child->gameObject(), out);
}

}  // namespace

void LayoutRebuilder::RebuildNow(RectTransform& root) {
    std::vector<GameObject*> objects;
    CollectActive(root.gameObject(), objects);
    // A fitter's size comes from its children, which may fit themselves first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        for (ContentSizeFitter* fitter : (*it)->GetComponents<ContentSizeFitter>())
            if (fitter->isActiveAndEnabled()) fitter->Fit();
    // A group sets its children's sizes, which their own groups then fill.
    for (GameObject* object : objects)
        for (LayoutGroup* group : object->GetComponents<LayoutGroup>())
            if (group->isActiveAndEnabled()) group->Arrange();
    RectTransform::ReadOnlyPass pass;  // parents come first, so each one's frame is final when remembered
    for (GameObject* object : objects)
        if (auto* rect = object->GetComponent<RectTransform>()) RectTransform::FrameOf(rect->transform());
}

}  // namespace engine
