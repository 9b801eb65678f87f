#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace engine {
namespace {

struct ScreenState;
// The last runtime asked and its state: the size is read many times a frame, and a service lookup
// compares type names. Cleared as the state goes with its runtime.
const Runtime* lastRuntime = nullptr;
ScreenState* lastState = nullptr;

struct ScreenState final : RuntimeService {
    explicit ScreenState(Runtime&) {}
    ~ScreenState() override {
        if (lastState != this) return;
        lastState = nullptr;
        lastRuntime = nullptr;
    }
    int width = 1080;
    int height = 1920;
};

ScreenState& State() {
    Runtime& runtime = Runtime::Current();
    if (lastState && lastRuntime == &runtime) return *lastState;
    lastState = &runtime.Service<ScreenState>();
    lastRuntime = &runtime;
    return *lastState;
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
