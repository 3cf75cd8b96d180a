/*
 * Makes an OpenGL or OpenGL ES context without a window, or, in the browser build, refuses with a
 * message. Create goes through EGL in a fixed order: display, configuration, pbuffer surface, API,
 * context, make current. Handles owns whatever has been made so far, so a return at any step
 * releases it, and on success it passes to the OffscreenContext for the rest of its life.
 * RendererName asks the context that is current on the calling thread.
 */
#include "platform/render/OffscreenContext.h"

#ifdef __EMSCRIPTEN__

namespace skid {

// Empty, but it must be a complete type here so that unique_ptr can destroy it.
struct OffscreenContext::Handles {};

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int, int, std::string& error, Api) {
    error = "offscreen graphics: the browser build draws into its page's canvas only";
    return nullptr;
}

OffscreenContext::~OffscreenContext() = default;

std::string OffscreenContext::RendererName() const { return ""; }

}  // namespace skid

#else

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace skid {

struct OffscreenContext::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    // The context is released from the thread first, because EGL puts off destroying a context or
    // surface that is still current. Terminating the display comes last, since the destroy calls
    // need it.
    ~Handles() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
    }
};

namespace {
// Mesa's surfaceless platform needs neither X nor Wayland; the default display is the fallback
// for drivers that lack it.
EGLDisplay OpenDisplay() {
    // Passing no display asks for EGL's client extensions, which can be queried before any display
    // is open.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

std::string Failure(const std::string& step) {
    char code[16];
    // eglGetError also resets the error, so Failure has to run before any further EGL call. A code
    // prints as, for example, 0x3003.
    std::snprintf(code, sizeof code, "0x%04X", unsigned(eglGetError()));
    return "offscreen graphics: " + step + " failed (EGL error " + code +
           "); Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) must be installed";
}
}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error, Api api) {
    const bool es = api == Api::OpenGLES;
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto h = std::make_unique<Handles>();
    h->display = OpenDisplay();
    EGLint major = 0, minor = 0;
    if (h->display == EGL_NO_DISPLAY || !eglInitialize(h->display, &major, &minor)) {
        // Clearing the display makes the destructor of Handles return at once instead of
        // terminating a display that was never initialised.
        h->display = EGL_NO_DISPLAY;
        error = Failure("opening a display");
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is tested as well.
    if (!eglChooseConfig(h->display, configAttributes, &config, 1, &found) || found == 0) {
        error = Failure("choosing an RGBA pbuffer configuration with depth");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    h->surface = eglCreatePbufferSurface(h->display, config, surfaceAttributes);
    if (h->surface == EGL_NO_SURFACE) {
        error = Failure("creating a pbuffer surface");
        return nullptr;
    }
    // The bound API decides which kind of context eglCreateContext makes, so this must come before
    // it.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        error = Failure(es ? "choosing OpenGL ES" : "choosing desktop OpenGL");
        return nullptr;
    }
    const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    h->context = eglCreateContext(h->display, config, EGL_NO_CONTEXT, es ? esAttributes : coreAttributes);
    if (h->context == EGL_NO_CONTEXT) {
        error = Failure(es ? "creating an OpenGL ES 3.0 context" : "creating an OpenGL 3.3 core context");
        return nullptr;
    }
    if (!eglMakeCurrent(h->display, h->surface, h->surface, h->context)) {
        error = Failure("making the context current");
        return nullptr;
    }
    // The constructor is private, out of reach of make_unique, hence the plain new.
    return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(h), width, height));
}

OffscreenContext::OffscreenContext(std::unique_ptr<Handles> handles, int width, int height)
    : handles_(std::move(handles)), width_(width), height_(height) {}

OffscreenContext::~OffscreenContext() = default;

std::string OffscreenContext::RendererName() const {
    // glGetString gives null when it fails, as it may with no context current; that becomes an
    // empty name.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace skid

#endif
