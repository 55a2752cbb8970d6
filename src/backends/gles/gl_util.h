// Small OpenGL ES 3.0 helpers: shader programs and error checks. Only desktop back ends (and
// the later web build) include GL headers.
#pragma once

#include <string>

#include <GLES3/gl3.h>

namespace tavuli::desktop {

// Compiles and links a GLSL ES 3.00 program; 0 and a message in `error` on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

// Drains the GL error queue; returns the first error's name ("" when there was none).
std::string takeGlError();

// Owns one GL object name and deletes it on destruction (buffers, vertex arrays, textures,
// programs), so a renderer never leaks names when it is torn down.
class GlName {
 public:
  enum class Kind { Buffer, VertexArray, Texture, Program };
  GlName() = default;
  GlName(Kind kind, GLuint name) : kind_(kind), name_(name) {}
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  GlName(GlName&& o) noexcept : kind_(o.kind_), name_(o.name_) { o.name_ = 0; }
  GlName& operator=(GlName&& o) noexcept;
  ~GlName() { release(); }
  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  // Drops the name without deleting it: after a lost context it names nothing in the new one,
  // and deleting it there is an error.
  void forget() { name_ = 0; }
  static GlName buffer();
  static GlName vertexArray();
  static GlName texture();

 private:
  void release();
  Kind kind_ = Kind::Buffer;
  GLuint name_ = 0;
};

}  // namespace tavuli::desktop
