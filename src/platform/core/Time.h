#pragma once

#include <cstdint>

namespace engine {

/// Time of the current runtime. Scaled values follow the time scale; inside FixedUpdate and the
/// physics step `deltaTime` is the fixed step.
namespace Time {

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float seconds);
/// Scaled seconds since start, at the beginning of this frame.
float time();
double timeAsDouble();
float unscaledTime();
float fixedTime();
float timeScale();
/// 0 freezes scaled time and physics; real-time waits and unscaled tweens go on.
void SetTimeScale(float scale);
/// Real seconds since the runtime started (the host's clock; simulated in headless runs).
float realtimeSinceStartup();
std::int64_t frameCount();

}  // namespace Time

namespace Application {

/// Frames per second the window host aims at; -1 for as fast as the display allows.
int targetFrameRate();
void SetTargetFrameRate(int fps);
/// Asks the host to quit after this frame (quit hooks run, then everything is destroyed).
void Quit();
bool isQuitting();
/// True in developer runs that stand in for the editor (tests set it).
bool isEditor();
void SetIsEditor(bool editor);
/// True in debug builds or when the debug overlay was asked for on the command line.
bool isDebugBuild();
void SetIsDebugBuild(bool debug);

}  // namespace Application
}  // namespace engine
