#pragma once

#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "foundation/BasicWindow.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

/// The window registry: the windows under `_parentForWindows`, one per exact type. The newest
/// registry takes over; there is no level layer.
class UIManager : public engine::Behaviour {
public:
    // Authored: the direct children of this transform are the windows (inactive ones included).
    engine::Ref<engine::Transform> _parentForWindows;

    static engine::Ref<UIManager> instance;

    /// The window of exactly type T. Logs "Try get <T> window. This window not created" and returns
    /// nullptr when there is none (asking for BasicWindow itself finds nothing).
    template <class T>
    static T* Get() {
        return static_cast<T*>(FindOrLog(typeid(T)));
    }

    /// The same lookup by the simple name of the window's exact type, for callers that cannot see
    /// the window's class; logs the same line when nothing is found.
    static BasicWindow* GetByTypeName(std::string_view simpleTypeName);

    void Awake() override;

private:
    static BasicWindow* FindOrLog(const std::type_info& type);
    void FillDataAboutWindows();

    std::unordered_map<std::type_index, engine::Ref<BasicWindow>> _windowsDictionary;
};
