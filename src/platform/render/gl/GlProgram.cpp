/*
 * Turns shader source into linked programs and fills whichever texture the caller has bound, all
 * in the current GL context.
 */
#include "platform/render/gl/GlProgram.h"

#include <string>

#include "platform/core/Log.h"

namespace engine::gl {
namespace {

// A shader that fails is still returned, so the link then fails and is logged too.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("shader compile failed: ") + log);
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint program = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vertexSource), f = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("shader link failed: ") + log);
    }
    // Still a handle after a failed link, so a caller that caches it won't relink every frame.
    return program;
}

void UploadClampedImage(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        const void* pixels) {
    // By default GL expects rows padded to 4 bytes: a one-byte format 3 pixels wide would be read
    // skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter needs mipmaps; with only level 0 filled, the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gl
