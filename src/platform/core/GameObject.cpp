/*
 * Builds scene objects, hands them to the runtime that owns them, and reports changes to it.
 * Create wires up the Transform by hand, while later components go through Attach, which relies on
 * that Transform being there. Layout marks are made before the runtime is called, because hooks
 * may run inside that call.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// A component whose destructor calls NoteLayoutChange would otherwise follow `transform_` to a
// Transform that is already gone.
GameObject::~GameObject() {
    // Components go after this body, the Transform first.
    freeing_ = true;
}

GameObject* GameObject::Create(std::string name) {
    Runtime& runtime = Runtime::Current();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* object = owned.get();
    object->sceneHandle_ = runtime.TargetSceneForNewRoot();
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->gameObject_ = object;
    object->transform_ = transform.get();
    object->components_.push_back(std::move(transform));
    // Comes last, so the runtime receives an object that already has its Transform.
    runtime.Register(object, std::move(owned));
    return object;
}

GameObject* GameObject::Create(std::string name, Transform& parent) {
    GameObject* object = Create(std::move(name));
    object->transform_->SetParent(&parent, false);
    return object;
}

Scene GameObject::scene() const {
    const Transform* t = transform_;
    // The scene is read from the topmost ancestor; a child's own `sceneHandle_` is not consulted.
    while (t->parent())
        t = t->parent();
    return Scene(t->gameObject().sceneHandle_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Before the hooks, which may destroy this object.
    Transform* parent = transform_->parent();
    // Below an inactive parent this object stays inactive either way, so no layout changes.
    if (!parent || parent->gameObject().activeInHierarchy_) transform_->MarkLayoutChanged();
    Runtime::Current().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned frameHooks) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    NoteLayoutChange();
    Runtime::Current().RegisterComponent(raw);
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw))
        Runtime::Current().RegisterBehaviour(behaviour, frameHooks);
}

void GameObject::NoteLayoutChange() {
    if (!freeing_ && activeInHierarchy_) transform_->MarkLayoutChanged();
}

}  // namespace engine
