#pragma once
// Owners of GL object names, and the shader programs of the view. Every one needs the context it
// was made in to be current when it is made and destroyed.

#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace korax::host {

// One GL name with the function that deletes it.
template <void (*Delete)(GLuint)>
class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint get() const { return name_; }
    void Reset() {
        if (name_) Delete(name_);
        name_ = 0;
    }

  private:
    GLuint name_ = 0;
};

void DeleteGlTexture(GLuint name);
void DeleteGlBuffer(GLuint name);
void DeleteGlFramebuffer(GLuint name);
void DeleteGlRenderbuffer(GLuint name);
void DeleteGlVertexArray(GLuint name);
void DeleteGlProgram(GLuint name);

using GlTexture = GlName<DeleteGlTexture>;
using GlBuffer = GlName<DeleteGlBuffer>;
using GlFramebuffer = GlName<DeleteGlFramebuffer>;
using GlRenderbuffer = GlName<DeleteGlRenderbuffer>;
using GlVertexArray = GlName<DeleteGlVertexArray>;
using GlProgram = GlName<DeleteGlProgram>;

GlTexture MakeGlTexture();
GlBuffer MakeGlBuffer();
GlFramebuffer MakeGlFramebuffer();
GlRenderbuffer MakeGlRenderbuffer();
GlVertexArray MakeGlVertexArray();

// Compiles and links; throws HostError with the driver's log when that fails.
GlProgram BuildGlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);

}  // namespace korax::host
