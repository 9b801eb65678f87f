/*
 * Keeps an object's local position, rotation and scale, and derives its world values from the
 * parent chain when they are read. Setters write local values and invalidate the subtree; each
 * getter rebuilds its own cached value if its bit in dirty_ is set, asking the parent first, and
 * then clears the bit. Beside this runs a layout record: changes stamp a transform and its
 * ancestors with the current epoch, and LayoutCheckpoint closes that epoch. SetParent ties both
 * together, as it must refresh world values, layout stamps and the active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {

Vector3 Transform::localEulerAngles() const {
    return Math::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(Vector3 degrees) {
    localRotation_ = Math::Euler(degrees);
    Invalidate();
}

// layoutParent_ holds the parent seen by the previous run. When it differs, the old parent is
// marked as well, since it has lost a child that the new chain no longer leads to.
void Transform::InvalidateTree() {
    if (layoutParent_ != parent_) {
        if (layoutParent_ && layoutParent_->gameObject().activeInHierarchy())
            layoutParent_->MarkLayoutChanged();
        layoutParent_ = parent_;
    }
    dirty_ = kAll;
    for (Transform* child : children_)
        child->Invalidate();
}

// The climb stops at the first ancestor already stamped, which is right only while every stamped
// transform has a stamped parent. Code that changes parent_ must keep that rule.
void Transform::MarkLayoutChanged() {
    layoutEpochMarked_ = true;
    layoutStamp_ = layoutEpoch_;
    for (Transform* t = parent_; t && t->layoutStamp_ != layoutEpoch_; t = t->parent_)
        t->layoutStamp_ = layoutEpoch_;
}

// Raising the epoch makes all stamps old at once without visiting any transform. With epoch 5 and
// one mark, this returns 6; called again with no new mark, it returns 6 again.
std::uint64_t Transform::LayoutCheckpoint() {
    if (layoutEpochMarked_) {
        ++layoutEpoch_;
        layoutEpochMarked_ = false;
    }
    return layoutEpoch_;
}

// Only x and y are compared, so a move along z alone does not count as a layout change.
void Transform::NotePlaced(Vector3 before, Vector3 after) {
    // Compared bit for bit, as a layout pass's own check would see them.
    if (std::memcmp(&before, &after, 2 * sizeof(float)) == 0) return;
    if (gameObject().activeInHierarchy()) MarkLayoutChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_ & kMatrix) {
        Matrix4x4 local = Math::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ &= ~kMatrix;
    }
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    if (dirty_ & kInverse) {
        inverse_ = glm::inverse(localToWorldMatrix());
        dirty_ &= ~kInverse;
    }
    return inverse_;
}

// Stamps come from one counter shared by all transforms, so a new one never repeats an old one.
// The parent is stamped first and its bit cleared too.
std::uint64_t Transform::worldStamp() const {
    static std::uint64_t lastStamp = 0;
    if (dirty_ & kStamp) {
        if (parent_) parent_->worldStamp();
        stamp_ = ++lastStamp;
        dirty_ &= ~kStamp;
    }
    return stamp_;
}

// Needs only the parent's matrix, so a change to this object's own rotation or scale costs nothing
// here.
Vector3 Transform::position() const {
    return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f)) : localPosition_;
}

// Normalized at each level so that rounding errors do not build up down a deep chain.
Quaternion Transform::rotation() const {
    if (dirty_ & kRotation) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        dirty_ &= ~kRotation;
    }
    return worldRotation_;
}

Vector3 Transform::LocalPositionFor(Vector3 world) const {
    return parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1.0f)) : world;
}

Quaternion Transform::LocalRotationFor(Quaternion world) const {
    return parent_ ? glm::normalize(parent_->inverseRotation() * world) : world;
}

void Transform::SetPosition(Vector3 p) {
    Vector3 before = localPosition_;
    localPosition_ = LocalPositionFor(p);
    Invalidate();
    // Skipped if this transform already carries the current epoch's stamp, as marking it again
    // would add nothing.
    if (layoutStamp_ != layoutEpoch_) NotePlaced(before, localPosition_);
}

Quaternion Transform::inverseRotation() const {
    if (dirty_ & kInverseRotation) {
        inverseRotation_ = glm::inverse(rotation());
        dirty_ &= ~kInverseRotation;
    }
    return inverseRotation_;
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = LocalRotationFor(glm::normalize(q));
    Invalidate();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Neither local value reads this object's own world state, so one invalidation serves both.
    Vector3 before = localPosition_;
    localPosition_ = LocalPositionFor(p);
    localRotation_ = LocalRotationFor(glm::normalize(q));
    Invalidate();
    if (layoutStamp_ != layoutEpoch_) NotePlaced(before, localPosition_);
}

Vector3 Transform::eulerAngles() const {
    return Math::EulerAngles(rotation());
}
void Transform::SetEulerAngles(Vector3 degrees) {
    SetRotation(Math::Euler(degrees));
}

// Scales are multiplied axis by axis and rotation is left out: a parent of (2, 2, 2) and a local
// (1, 3, 1) give (2, 6, 2).
Vector3 Transform::lossyScale() const {
    if (dirty_ & kScale) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        dirty_ &= ~kScale;
    }
    return worldScale_;
}

void Transform::SetForward(Vector3 direction) {
    SetRotation(Math::LookRotation(direction, Vector3(0, 1, 0)));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

// Directions are only rotated and keep their length; TransformVector also applies scale, and its w
// of 0 leaves out the translation.
Vector3 Transform::TransformDirection(Vector3 local) const {
    return rotation() * local;
}
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return inverseRotation() * world;
}
Vector3 Transform::TransformVector(Vector3 local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 0.0f));
}

// In Self space the delta is turned but not scaled, so its length is in world units.
void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion turn = Math::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left, about the world's axes.
        localRotation_ = glm::normalize(localRotation_ * turn);
        Invalidate();
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) > 1e-9f) SetRotation(Math::LookRotation(dir, worldUp));
}

// Counts the transform itself as its own child, which is how SetParent also refuses an object as
// its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: '" + gameObject().name() +
                   "' cannot become a child of itself or its descendant");
        return;
    }
    // World values must be read while the old parent is still in place; they are put back below if
    // asked for.
    Vector3 p = position();
    Quaternion q = rotation();
    Vector3 s = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    GameObject& object = gameObject();
    // An object that becomes a root takes over the scene of the parent it leaves, so this has to
    // run before parent_ changes.
    if (!parent) object.sceneHandle_ = parent_ ? parent_->gameObject().scene().handle() : object.sceneHandle_;
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    ++hierarchyChanges_;
    // Whatever the states, so that every stamped object's parent is stamped too.
    MarkLayoutChanged();
    InvalidateTree();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // Divides out the new parent's scale on each axis. An axis where that is 0 takes the world
        // scale as it is: s (4, 4, 4) under ps (2, 0, 1) gives (2, 4, 4).
        localScale_ =
            Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
        Invalidate();
    }
    // Comes last, so that whatever reacts to the new active state finds the hierarchy and
    // placement complete.
    Runtime::Current().RefreshActive(object);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts positions after this transform is taken out. Moving A to 2 in A, B, C leaves B,
// C and then gives B, C, A; larger values are clamped to the end. Roots are left as they are.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    if (parent_->gameObject().activeInHierarchy()) parent_->MarkLayoutChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? parent_->childCount() : 0);
}

// Each path part is matched against direct children only, and the first child of that name is
// taken for good. For "Arm/Hand" with two children named Arm, a Hand under the second is not
// found. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->gameObject().name() == head) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

}  // namespace engine
