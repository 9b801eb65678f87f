/*
 * Provides rendering without a window, and the saving of pictures. Create opens a surfaceless EGL
 * display, makes a GL ES 3 context current and builds a framebuffer with colour and depth storage;
 * Bind selects both again, and the destructor takes them apart. Picture works on plain RGBA bytes
 * and needs no GL: it reads single pixels and writes PNG files.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace engine {

// The two renderbuffers are the framebuffer's attachments. They belong to this context, so
// deleting them requires it to be current.
struct OffscreenSurface::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0, color = 0, depth = 0;
};

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height) {
    // The function belongs to an EGL extension, so it is looked up at run time; a null result is
    // treated as having no display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        Log::Error("offscreen rendering: no EGL surfaceless display (is Mesa installed?)");
        return nullptr;
    }
    // eglCreateContext makes a context for the API bound at that moment, so this has to come
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // When no configuration matches, count is 0 and the context is requested without one.
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    // With no surface for drawing or reading, there is no default framebuffer to draw to; output
    // goes to the framebuffer object built below.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Log::Error("offscreen rendering: cannot make a GL ES 3 context current");
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        return nullptr;
    }
    auto surface = std::unique_ptr<OffscreenSurface>(new OffscreenSurface());
    surface->state_ = std::make_unique<State>();
    State& s = *surface->state_;
    // The handles are stored before the framebuffer is built, so the early return for an
    // incomplete one destroys `surface` and its destructor frees the context and GL objects.
    s.display = display;
    s.context = context;
    surface->width_ = width;
    surface->height_ = height;
    glGenFramebuffers(1, &s.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glGenRenderbuffers(1, &s.color);
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("offscreen rendering: the framebuffer is incomplete");
        return nullptr;
    }
    return surface;
}

OffscreenSurface::~OffscreenSurface() {
    if (!state_) return;
    State& s = *state_;
    // GL deletes act on the current context, which may be another one by now. It is then let go
    // before being destroyed, because EGL puts off destroying a context that is still current.
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
    glDeleteFramebuffers(1, &s.framebuffer);
    glDeleteRenderbuffers(1, &s.color);
    glDeleteRenderbuffers(1, &s.depth);
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s.display, s.context);
}

void OffscreenSurface::Bind() {
    // The framebuffer binding is part of the context's state, so the context must be made current
    // first.
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, state_->framebuffer);
}

// Points outside the picture read as transparent black. Rows are packed at four bytes a pixel: in
// a picture 10 wide, (3, 2) starts at byte 92.
Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

// For callers that don't need the reason; a failure is still logged by the other overload.
bool Picture::SavePng(const std::filesystem::path& path) const {
    std::string error;
    return SavePng(path, error);
}

bool Picture::SavePng(const std::filesystem::path& path, std::string& error) const {
    std::string bytes;
    // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
    // string through `context`. Encoding to memory first means that a failure there leaves the
    // file at `path` untouched.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (width <= 0 || height <= 0 ||
        !stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4)) {
        error = "the picture cannot be encoded";
    } else if (std::FILE* file = std::fopen(path.c_str(), "wb"); !file) {
        error = std::strerror(errno);
    } else {
        // A full disk shows only in a short write or at the flush and close, so every one is checked.
        bool written =
            std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
        // Saved at once because fclose may overwrite errno. The close runs even after a failed
        // write, so the file handle is released either way, and the message comes from the step
        // that failed first.
        int writeErrno = errno;
        bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            error = std::strerror(written ? errno : writeErrno);
            std::error_code ignored;
            std::filesystem::remove(path, ignored);  // no half picture left behind
        }
    }
    if (error.empty()) return true;
    Log::Error("cannot write the image " + path.string() + " (" + error + ")");
    return false;
}

}  // namespace engine
