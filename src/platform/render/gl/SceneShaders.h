#pragma once

// The scene's GLSL sources: meshes (built once per define set, see the renderer) and the plain sky.
namespace engine::gl {

extern const char* const kVertexShader;
extern const char* const kFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

}  // namespace engine::gl
