#pragma once

#include <GLES3/gl3.h>

namespace engine::gl {

/// Compiles and links a GLSL ES program; failures are logged with the compiler's message and give a
/// program that draws nothing.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource);

/// Fills the bound 2D texture with tightly packed 8-bit rows, sampled smoothly and clamped at the edges.
void UploadClampedImage(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        const void* pixels);

}  // namespace engine::gl
