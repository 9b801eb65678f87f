#pragma once

#include <GLES3/gl3.h>

#include <vector>

#include "platform/core/Math.h"

namespace engine {

class ParticleEffect;
struct CameraView;

/// Draws particle effects as camera-facing billboards, far to near, after the scene's surfaces (depth
/// tested, not depth written). Part of the renderer's GL state; needs its context.
class ParticleDrawer {
public:
    ParticleDrawer();
    ~ParticleDrawer();
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

    void Draw(const std::vector<const ParticleEffect*>& effects, const CameraView& view,
              const Matrix4x4& viewProjection);

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a, shape;
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uViewProjection_ = -1;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
