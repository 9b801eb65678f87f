#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class Space { World, Self };

/// Placement of a scene object and its place in the hierarchy. Every object has exactly one.
/// World values are computed from the parents and kept until this object or one of its parents
/// changes; setters keep the children attached.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        Vector3 before = localPosition_;
        localPosition_ = p;
        Invalidate();
        if (layoutStamp_ != layoutEpoch_) NotePlaced(before, p);
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = glm::normalize(q);
        Invalidate();
    }
    void SetLocalScale(Vector3 s) {
        Vector3 before = localScale_;
        localScale_ = s;
        Invalidate();
        if (layoutStamp_ != layoutEpoch_) NotePlaced(before, s);
    }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 degrees);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    /// Turns the object so its forward is `direction` (world space), keeping its up near world up.
    void SetForward(Vector3 direction);

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;
    /// Changes whenever the world placement may have changed (this object, a parent, the hierarchy);
    /// equal stamps mean nothing moved in between.
    std::uint64_t worldStamp() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3(0, 1, 0));

    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr makes a root). With `worldPositionStays` the world placement is kept,
    /// otherwise the local values are. The object joins its new parent's scene. Refuses (and logs)
    /// a parent that is this object or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// Child by name; a '/'-separated path descends.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    /// Counts re-parentings (and objects taken out of the hierarchy as they are destroyed) everywhere:
    /// equal counts mean every parent chain is as it was.
    static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }

    /// Layout marks: what a user-interface layout reads of an active object (its place in the hierarchy,
    /// local x and y of position and scale, its layout components) stamps it and its ancestors when it
    /// changes. A reader takes a LayoutCheckpoint and later asks whether a subtree's root was marked
    /// since; readers never clear marks, so any number of them may watch overlapping subtrees.
    void MarkLayoutChanged();
    bool LayoutChangedSince(std::uint64_t checkpoint) const { return layoutStamp_ >= checkpoint; }
    static std::uint64_t LayoutCheckpoint();

private:
    friend class GameObject;
    friend class Runtime;
    Transform() = default;

    // What of the world placement is out of date. A flag set here is set on every descendant too,
    // so marking stops at the first object already marked.
    enum : std::uint8_t {
        kMatrix = 1,
        kInverse = 2,
        kRotation = 4,
        kScale = 8,
        kStamp = 16,
        kInverseRotation = 32,
        kAll = 63
    };
    void Invalidate() {
        if (dirty_ != kAll) InvalidateTree();
    }
    void InvalidateTree();
    void NotePlaced(Vector3 before, Vector3 after);
    Quaternion inverseRotation() const;
    // The local values that put this object at a world position, or turn it to a world rotation
    // (normalised), under its parent as it stands.
    Vector3 LocalPositionFor(Vector3 world) const;
    Quaternion LocalRotationFor(Quaternion world) const;

    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    static inline std::uint64_t hierarchyChanges_ = 0;
    // A stamp equal to the epoch is also on every ancestor, so marking stops at the first one stamped.
    std::uint64_t layoutStamp_ = 0;
    static inline std::uint64_t layoutEpoch_ = 1;
    static inline bool layoutEpochMarked_ = false;
    // The parent last marked for: the runtime takes a destroyed object out of its parent directly.
    Transform* layoutParent_ = nullptr;
    mutable std::uint8_t dirty_ = kAll;
    mutable std::uint64_t stamp_ = 0;
    mutable Matrix4x4 world_{1};
    mutable Matrix4x4 inverse_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Quaternion inverseRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1};
};

}  // namespace engine
