/*
 * Creates and deletes GL objects for the GlName owners and builds shader programs from source. The
 * delete functions give GL's differing calls one signature, so each can be a template argument of
 * GlName. BuildGlProgram compiles both shaders, links them and returns the owned program; the
 * shaders are plain names, so every path through it has to delete them by hand.
 */
#include "host/render/gl_resources.h"

#include <vector>

#include "host/host_error.h"

namespace korax::host {

// GL deletes textures by array, so the parameter serves as an array of one.
void DeleteGlTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void DeleteGlBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void DeleteGlFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void DeleteGlRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
void DeleteGlVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteGlProgram(GLuint name) {
    glDeleteProgram(name);
}

// If GL generates nothing, name stays 0 and the owner has nothing to delete.
GlTexture MakeGlTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}
GlBuffer MakeGlBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
GlFramebuffer MakeGlFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlFramebuffer(name);
}
GlRenderbuffer MakeGlRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlRenderbuffer(name);
}
GlVertexArray MakeGlVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}

namespace {

// The reported length includes the terminating zero and is 0 when there is no log. The buffer
// therefore holds at least one zero byte, which makes an absent log an empty string.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

// The caller owns the returned shader. On failure the log is read before the shader is deleted,
// since it goes with it.
GLuint Compile(GLenum kind, const char* source, const std::string& name) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw HostError("cannot compile the " + name + " shader: " + log);
    }
    return shader;
}

}  // namespace

GlProgram BuildGlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fragment = 0;
    // If the second compilation throws, no owner exists yet to free the vertex shader.
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex);
    glAttachShader(program.get(), fragment);
    glLinkProgram(program.get());
    // An attached shader is only marked for deletion here; GL frees it once the program is
    // deleted. Doing this before the link check covers the failing path too.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        throw HostError("cannot link the " + name + " program: " + InfoLog(program.get(), true));
    return program;
}

}  // namespace korax::host
