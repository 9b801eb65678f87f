#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace engine {
namespace {

struct ScreenState final : RuntimeService {
    explicit ScreenState(Runtime&) {}
    int width = 1080;
    int height = 1920;
};

ScreenState& State() {
    return Runtime::Current().Service<ScreenState>();
}

}  // namespace

namespace Screen {

int width() {
    return State().width;
}
int height() {
    return State().height;
}

void SetSize(int widthPixels, int heightPixels) {
    State().width = std::max(1, widthPixels);
    State().height = std::max(1, heightPixels);
}

}  // namespace Screen
}  // namespace engine
