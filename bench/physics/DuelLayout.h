#pragma once

#include <cmath>
#include <vector>

// The duel-sized world both benchmarks build: terrain, two 11-part ragdolls, 40 stuck arrows and two
// flying arrows. Plain numbers, so that the component world and the raw Bullet world match exactly.
namespace duel_layout {

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };

struct Part {
    Shape shape;
    float x, y, z;  // world position of the part (standing pose, before the ragdoll's offset)
    float a, b, c;  // box size, or radius and full height
    float mass;
    int parent;        // index of the part it hangs from, -1 for the hips
    float jx, jy, jz;  // joint point with the parent (world)
};

inline std::vector<Part> Ragdoll() {
    return {
        {Shape::Box, 0, 1.0f, 0, 0.32f, 0.22f, 0.2f, 10, -1, 0, 0, 0},
        {Shape::Box, 0, 1.35f, 0, 0.36f, 0.4f, 0.22f, 12, 0, 0, 1.12f, 0},
        {Shape::Sphere, 0, 1.7f, 0, 0.11f, 0, 0, 4, 1, 0, 1.58f, 0},
        {Shape::CapsuleX, -0.35f, 1.45f, 0, 0.05f, 0.3f, 0, 2, 1, -0.19f, 1.45f, 0},
        {Shape::CapsuleX, -0.66f, 1.45f, 0, 0.045f, 0.3f, 0, 1.5f, 3, -0.5f, 1.45f, 0},
        {Shape::CapsuleX, 0.35f, 1.45f, 0, 0.05f, 0.3f, 0, 2, 1, 0.19f, 1.45f, 0},
        {Shape::CapsuleX, 0.66f, 1.45f, 0, 0.045f, 0.3f, 0, 1.5f, 5, 0.5f, 1.45f, 0},
        {Shape::CapsuleY, -0.1f, 0.67f, 0, 0.07f, 0.42f, 0, 6, 0, -0.1f, 0.89f, 0},
        {Shape::CapsuleY, -0.1f, 0.24f, 0, 0.06f, 0.42f, 0, 4, 7, -0.1f, 0.45f, 0},
        {Shape::CapsuleY, 0.1f, 0.67f, 0, 0.07f, 0.42f, 0, 6, 0, 0.1f, 0.89f, 0},
        {Shape::CapsuleY, 0.1f, 0.24f, 0, 0.06f, 0.42f, 0, 4, 9, 0.1f, 0.45f, 0},
    };
}

constexpr float kRagdollX[2] = {-4, 4};
constexpr int kTerrainSize = 33;
constexpr float kTerrainOrigin = -16;
constexpr float kArrowSize[3] = {0.05f, 0.05f, 0.6f};
constexpr int kArrowsPerRagdoll = 10;
constexpr int kArrowsInGround = 20;
constexpr int kRelaunchEvery = 60;

inline float TerrainHeight(int x, int z) {
    return 0.15f * std::sin(0.4f * x) * std::cos(0.3f * z);
}

inline std::vector<float> TerrainHeights() {
    std::vector<float> h;
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            h.push_back(TerrainHeight(x, z));
    return h;
}

// Where the i-th arrow stuck in the ground stands (it points down into the ground, mostly buried).
inline void GroundArrow(int i, float& x, float& y, float& z) {
    x = -10 + (i % 5) * 5.0f;
    z = -6 + (i / 5) * 4.0f;
    y = 0.1f;
}

// Flying arrow i starts here with this velocity (the two sides shoot at each other).
inline void Launch(int i, float p[3], float v[3]) {
    float side = i == 0 ? -1.0f : 1.0f;
    p[0] = side * 10;
    p[1] = 2;
    p[2] = 0.3f;
    v[0] = -side * 18;
    v[1] = 6;
    v[2] = 0;
}

}  // namespace duel_layout
