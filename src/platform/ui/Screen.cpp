#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace engine {
namespace {

struct ScreenState;
// Asked several times for every rectangle resolved: the current runtime's state is kept at hand until
// that state goes with its runtime.
ScreenState* last = nullptr;

struct ScreenState final : RuntimeService {
    explicit ScreenState(Runtime& runtime) : runtime(&runtime) {}
    ~ScreenState() override {
        if (last == this) last = nullptr;
    }
    const Runtime* runtime;
    int width = 1080;
    int height = 1920;
};

ScreenState& State() {
    Runtime& runtime = Runtime::Current();
    if (!last || last->runtime != &runtime) last = &runtime.Service<ScreenState>();
    return *last;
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
