/*
 * Maps icon names to shared sprites and puts the sprite of a given name on an image.
 */
#include "ui/IconLibrary.h"

#include "platform/core/Log.h"

void IconLibrary::Register(const std::string& name, std::shared_ptr<const engine::Sprite> sprite) {
    // Registering a name again replaces its sprite for later lookups; images already filled are
    // not updated.
    _sprites[name] = std::move(sprite);
}

std::shared_ptr<const engine::Sprite> IconLibrary::Find(const std::string& name) {
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second;
    engine::Log::Error("No icon named \"" + name + "\"");
    return nullptr;
}

void IconLibrary::Show(engine::Image* image, const std::string& name) {
    if (!image) return;
    image->sprite = Get().Find(name);
}
