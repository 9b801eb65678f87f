#pragma once

#include <GLES3/gl3.h>

namespace engine::gl {

/// Compiles and links a GLSL ES program; failures are logged with the compiler's message and give a
/// program that draws nothing.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace engine::gl
