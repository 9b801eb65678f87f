#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

/// Colour with channels in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

/// Math in the frame the game is written for: y up, z forward, x right (left-handed); angles in degrees;
/// Euler angles applied z, then x, then y. Positive pitch (x) turns forward downwards.
namespace Math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Vector3 Forward() {
    return {0, 0, 1};
}
inline Vector3 Up() {
    return {0, 1, 0};
}
inline Vector3 Right() {
    return {1, 0, 0};
}
inline Quaternion Identity() {
    return {1, 0, 0, 0};
}

/// Builds a quaternion from x, y, z components and w (the order stored text uses).
inline Quaternion QuaternionXYZW(float x, float y, float z, float w) {
    return Quaternion(w, x, y, z);
}

Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
/// Euler angles of `q` in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, Vector3 axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible. Identity for a
/// zero forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = Up());
/// Rotation turning direction `from` onto direction `to`.
Quaternion FromToRotation(Vector3 from, Vector3 to);
/// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

/// Angle in degrees between two directions, in [0, 180].
float Angle(Vector3 a, Vector3 b);
/// Angle from `a` to `b` around `axis`, in (-180, 180].
float SignedAngle(Vector3 a, Vector3 b, Vector3 axis);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
Vector3 ProjectOnPlane(Vector3 v, Vector3 normal);
float Magnitude(Vector3 v);
Vector3 Normalized(Vector3 v);  ///< zero for (near) zero vectors

float Clamp(float v, float min, float max);
float Clamp01(float v);
int Clamp(int v, int min, int max);
float Lerp(float a, float b, float t);  ///< t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
float InverseLerp(float a, float b, float v);  ///< clamped to [0, 1]; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
/// Shortest difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
bool Approximately(float a, float b);

Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);

}  // namespace Math
}  // namespace engine
