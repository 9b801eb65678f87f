#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// How a scene's sky, distance and light look: a gradient sky with a sun or a moon, drifting clouds,
/// layers of distant hills fading into haze, and one directional light. The renderer takes the first
/// enabled one in the loaded scenes; without one it uses its own plain sky and light.
class SkyLook : public Behaviour {
public:
    Color top{0.45f, 0.68f, 0.95f, 1};
    Color horizon{0.85f, 0.92f, 1.0f, 1};
    /// What the distance fades into: the hills' feet, and far ground.
    Color haze{0.8f, 0.87f, 0.95f, 1};
    /// Silhouettes from the farthest to the nearest layer.
    Color hills[3] = {{0.62f, 0.72f, 0.85f, 1}, {0.5f, 0.63f, 0.7f, 1}, {0.38f, 0.52f, 0.45f, 1}};
    /// Towards the sun (or the moon), in world space.
    Vector3 sunDirection{-0.5f, 0.36f, 0.8f};
    Color sunColor{1, 0.97f, 0.85f, 1};
    /// Angular radius of the disc in degrees.
    float sunSize = 2.2f;
    /// A crescent moon and stars instead of a sun.
    bool night = false;
    Color cloudColor{1, 1, 1, 1};
    /// 0 a clear sky, 1 overcast.
    float cloudCover = 0.45f;
    /// How fast the clouds drift, in sky units per second of game time.
    Vector2 wind{0.012f, 0.004f};
    /// The light falls along this direction.
    Vector3 lightDirection{0.4f, -0.8f, 0.45f};
    Color lightColor{0.62f, 0.6f, 0.55f, 1};
    /// Light on faces turned away from the light.
    Color ambient{0.45f, 0.47f, 0.52f, 1};
    /// How far (metres) until the haze hides half of a far surface; 0 for none.
    float hazeDistance = 160;
    /// Shapes of the hills and the clouds.
    std::uint32_t seed = 1;
};

}  // namespace engine
