/*
 * Reads and writes the current runtime's clock and quit flag; no time is kept here, so switching
 * the runtime switches every value. During a fixed step, the plain delta and time functions answer
 * with the fixed values, which lets the same code run in either kind of update.
 */
#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace engine {
namespace {
Runtime::Clock& C() {
    return Runtime::Current().clock();
}
}  // namespace

namespace Time {
float deltaTime() {
    return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime;
}
float unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return C().fixedDeltaTime;
}
// Zero or negative steps are ignored and the old step stays.
void SetFixedDeltaTime(float seconds) {
    if (seconds > 0) C().fixedDeltaTime = seconds;
}
float time() {
    return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time);
}
double timeAsDouble() {
    return C().inFixedStep ? C().fixedTime : C().time;
}
float unscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
float fixedTime() {
    return static_cast<float>(C().fixedTime);
}
float timeScale() {
    return C().timeScale;
}
// Negative scales become 0, so scaled time can stop but not run backwards.
void SetTimeScale(float scale) {
    C().timeScale = scale < 0 ? 0 : scale;
}
float realtimeSinceStartup() {
    return static_cast<float>(C().realtime);
}
std::int64_t frameCount() {
    return C().frameCount;
}
}  // namespace Time

namespace Application {
int targetFrameRate() {
    return C().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    C().targetFrameRate = fps;
}
void Quit() {
    Runtime::Current().RequestQuit();
}
bool isQuitting() {
    return Runtime::Current().quitRequested();
}
bool isEditor() {
    return C().isEditor;
}
void SetIsEditor(bool editor) {
    C().isEditor = editor;
}
bool isDebugBuild() {
    return C().isDebugBuild;
}
void SetIsDebugBuild(bool debug) {
    C().isDebugBuild = debug;
}
}  // namespace Application

}  // namespace engine
