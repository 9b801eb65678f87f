/*
 * Builds and takes apart rotations, measures angles and steps values, on top of GLM. Callers pass
 * degrees, which are turned into radians just before the trigonometric calls. Degenerate input
 * such as a zero vector mostly gets a fixed answer (identity, zero or the input itself) before a
 * division could produce NaN.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::Math {
namespace {

float Wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 in the addition above, which
    // would break the [0, 360) range.
    if (w >= 360.0f) w = 0;
    return w;
}

}  // namespace

Quaternion Euler(Vector3 d) {
    Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first, and EulerAngles depends on this same order.
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: element (row r, column c) is m[c][r]. R = Ry * Rx * Rz.
    float r12 = m[2][1];
    // In this product the element equals -sin(x). Rounding can push it slightly past 1, where asin
    // gives NaN. As asin stays within ±90 degrees, Euler(100, 0, 0) comes back as the equal
    // rotation (80, 180, 180).
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, y and z turn about the same line and only their combination
        // can be recovered. It all goes to y: Euler(90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return Identity();
    Vector3 f = forward / len;
    // Up cross forward gives right in this frame: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking along `up`: any right vector perpendicular to forward will do.
        r = glm::cross(std::abs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    // The cross product is shorter than 1 unless `up` is a unit vector perpendicular to `f`.
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (glm::length(a) == 0 || glm::length(b) == 0) return Identity();
    float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    if (d > 0.999999f) return Identity();
    // For opposite directions the cross product vanishes and gives no axis. A half turn about any
    // perpendicular axis works, so x is tried first, then y when `a` lies along x.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle: 0.7071 gives 45, doubled to 90 degrees.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 0.9999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    // The limit becomes a fraction of the whole turn: 30 degrees out of 90 is t = 1/3. The cap at
    // 1 prevents overshooting.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

float Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
    float angle = Angle(a, b);
    // Parallel or opposite vectors have a zero cross product and count as positive.
    float sign = glm::dot(axis, glm::cross(a, b)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 delta = target - current;
    float dist = glm::length(delta);
    if (dist <= maxDistance || dist == 0) return target;
    return current + delta / dist * maxDistance;
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    float sq = glm::dot(normal, normal);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means `normal` need not be a unit vector.
    return v - normal * (glm::dot(v, normal) / sq);
}

float Magnitude(Vector3 v) {
    return glm::length(v);
}

Vector3 Normalized(Vector3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}

float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
int Clamp(int v, int min, int max) {
    return v < min ? min : (v > max ? max : v);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    // A falling range works too: InverseLerp(10, 0, 2.5) is 0.75.
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    // floor, unlike truncation, brings negatives into range: Repeat(-30, 360) is -30 + 360 = 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference of -340 becomes 20; from 10 to 350 it is 340, which the
    // next line turns into -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 near 1000. The fixed minimum is
    // needed at zero, where a strict comparison against 0 would call 0 and 0 different.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1754944e-38f * 8);
}

Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    // A point is scaled first, then rotated, then moved.
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

}  // namespace engine::Math
