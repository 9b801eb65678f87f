#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

/// The pictures the catalogue names by icon ("icons/arrows/stan"), for the current runtime. Content
/// registers them; windows put them on their images.
class IconLibrary final : public engine::RuntimeService {
public:
    explicit IconLibrary(engine::Runtime&) {}

    static IconLibrary& Get() { return engine::Runtime::Current().Service<IconLibrary>(); }

    void Register(const std::string& name, std::shared_ptr<const engine::Sprite> sprite);
    /// The sprite of `name`; without one, nullptr (logging an error).
    std::shared_ptr<const engine::Sprite> Find(const std::string& name);
    /// Shows the icon `name` on `image` (a plain rectangle when there is no such icon).
    static void Show(engine::Image* image, const std::string& name);

private:
    std::unordered_map<std::string, std::shared_ptr<const engine::Sprite>> _sprites;
};
