/*
 * Builds shader programs, reads GL errors and manages the lifetime of GL object names. A program
 * is made by compiling two shaders and linking them, and each failing step deletes what was
 * created before it and returns 0. GlName holds one name with its kind, which picks the matching
 * delete call, and the value 0 means it owns nothing. All of this needs a current GL context on
 * the calling thread.
 */
#include "backends/gles/gl_util.h"

#include <vector>

namespace tavuli::desktop {
namespace {

GLuint compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The log length can be 0; one zeroed byte then still gives a valid empty string to append.
    std::vector<char> log(size_t(len > 0 ? len : 1));
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    if (error)
      *error =
          std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    // The vertex shader is already compiled here and would leak without this.
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it once the program that holds it is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len > 0 ? len : 1));
    glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

std::string takeGlError() {
  std::string first;
  for (int i = 0; i < 32; ++i) {  // bounded: a lost context can report errors forever
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    // Later errors are read but not kept, so the queue is emptied and the next call does not
    // report them as its own.
    if (!first.empty()) continue;
    switch (e) {
      case GL_INVALID_ENUM: first = "GL_INVALID_ENUM"; break;
      case GL_INVALID_VALUE: first = "GL_INVALID_VALUE"; break;
      case GL_INVALID_OPERATION: first = "GL_INVALID_OPERATION"; break;
      case GL_INVALID_FRAMEBUFFER_OPERATION: first = "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
      case GL_OUT_OF_MEMORY: first = "GL_OUT_OF_MEMORY"; break;
      default: first = "GL error " + std::to_string(e); break;
    }
  }
  return first;
}

GlName& GlName::operator=(GlName&& o) noexcept {
  // Without this test, moving an object onto itself would delete the name it should keep.
  if (this != &o) {
    release();
    kind_ = o.kind_;
    name_ = o.name_;
    o.name_ = 0;
  }
  return *this;
}

void GlName::release() {
  if (!name_) return;
  switch (kind_) {
    case Kind::Buffer: glDeleteBuffers(1, &name_); break;
    case Kind::VertexArray: glDeleteVertexArrays(1, &name_); break;
    case Kind::Texture: glDeleteTextures(1, &name_); break;
    case Kind::Program: glDeleteProgram(name_); break;
  }
  // Cleared so that a second release, such as the destructor's, does nothing.
  name_ = 0;
}

// glGenBuffers only reserves a name; the buffer object itself comes into being when the name is
// first bound.
GlName GlName::buffer() {
  GLuint n = 0;
  glGenBuffers(1, &n);
  return GlName(Kind::Buffer, n);
}
GlName GlName::vertexArray() {
  GLuint n = 0;
  glGenVertexArrays(1, &n);
  return GlName(Kind::VertexArray, n);
}
GlName GlName::texture() {
  GLuint n = 0;
  glGenTextures(1, &n);
  return GlName(Kind::Texture, n);
}

}  // namespace tavuli::desktop
