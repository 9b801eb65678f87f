// The C library's float transcendentals, replaced for the whole program by PortableMath's: our code,
// GLM's inline maths and the physics library's shared objects all resolve these names to the
// executable's definitions first, so a seed plays the same duel on x86_64 and aarch64. The C
// library's own versions are chosen per CPU at run time (with or without FMA) and differ in the last
// bit, which the bot's aim, fed back from where each arrow fell, turns into a different game.
// Built with -fno-builtin so the compiler neither folds these names back into library calls nor
// merges a sine and cosine into sincosf here.
#include "platform/core/PortableMath.h"

namespace pm = engine::PortableMath;

extern "C" {

float sinf(float x) {
    return pm::Sin(x);
}

float cosf(float x) {
    return pm::Cos(x);
}

void sincosf(float x, float* sine, float* cosine) {
    pm::SinCos(x, sine, cosine);
}

float tanf(float x) {
    return pm::Tan(x);
}

float asinf(float x) {
    return pm::Asin(x);
}

float acosf(float x) {
    return pm::Acos(x);
}

float atanf(float x) {
    return pm::Atan(x);
}

float atan2f(float y, float x) {
    return pm::Atan2(y, x);
}

float expf(float x) {
    return pm::Exp(x);
}

float logf(float x) {
    return pm::Log(x);
}

float powf(float x, float y) {
    return pm::Pow(x, y);
}

}  // extern "C"
