#include "platform/core/Object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : id_(nextInstanceId++), life_(std::make_shared<LifeToken>()) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace engine
