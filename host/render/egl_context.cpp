/*
 * Opens Mesa's surfaceless display and creates an OpenGL ES 3 context on it that is current
 * without any surface. The constructor is a chain of checks in the order EGL needs them: client
 * extensions, display, display extensions, API, config, context. The first one that fails throws
 * through Fail. MakeCurrent is needed again once another context has become current on the thread.
 */
#include "host/render/egl_context.h"

#include <EGL/eglext.h>

#include <cstring>
#include <string>

#include "host/host_error.h"

namespace korax::host {

namespace {

// Matches whole words of a space-separated list. Searching for "EGL_a" in "EGL_a_b EGL_a" passes
// over the first hit, which is followed by an underscore, and accepts the second. A null list,
// which EGL returns when the query fails, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

[[noreturn]] void Fail(const std::string& what) {
    throw HostError("cannot render: " + what);
}

}  // namespace

EglContext::EglContext() {
    // Querying without a display yields the client extensions, which must be known before a
    // platform display can be asked for.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        Fail("no EGL display (Mesa's surfaceless platform EGL_MESA_platform_surfaceless is not available)");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) Fail("no EGL display (eglGetPlatformDisplayEXT is missing)");
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor))
        Fail("no EGL display (the surfaceless platform did not initialise)");
    // MakeCurrent binds no surface, which is only allowed with this extension.
    if (!HasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        Fail("the EGL display cannot make a context current without a surface");
    // eglCreateContext makes a context for the API bound on this thread, so the binding comes
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) Fail("the EGL display offers no OpenGL ES");

    // A context without a config, where the display allows it; else the first ES 3 config.
    EGLConfig config = nullptr;
    // With this extension the null config is accepted by eglCreateContext; without it a real one
    // has to be chosen.
    if (!HasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display_, wanted, &config, 1, &count) || count < 1)
            Fail("the EGL display has no OpenGL ES 3 configuration");
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) Fail("no OpenGL ES 3 context on the EGL display");
    MakeCurrent();
}

EglContext::~EglContext() {
    if (context_ != EGL_NO_CONTEXT) {
        // EGL puts off destroying a context while it is current, so it is released first, but only
        // if it is this one: another context on the thread stays bound.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display is shared by every context of the process; terminating it here would end
    // theirs too, so it stays initialised until the process ends.
}

void EglContext::MakeCurrent() {
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
        Fail("the OpenGL ES context cannot be made current");
}

}  // namespace korax::host
