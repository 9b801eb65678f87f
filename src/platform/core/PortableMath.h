#pragma once

namespace engine {

/// The transcendental functions the game's float maths needs, written with + - * / and sqrt only, so
/// that a build without fused multiply-adds gives the same bits on every architecture (the C
/// library's versions pick different code per CPU and differ in the last bit). Each works in double
/// precision and rounds once, so it is as close as the C library's float functions (within 1 ulp).
/// LibmFloat.cpp puts them in place of the C library's sinf, cosf, ... for the whole program.
namespace PortableMath {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float* sine, float* cosine);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);
float Exp(float x);
float Log(float x);
float Pow(float x, float y);

}  // namespace PortableMath

}  // namespace engine
