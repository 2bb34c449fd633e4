/*
 * Turns named embedded shaders into a linked GL program, and sets up and frees vertex arrays.
 * Compile looks up and compiles one source, LinkProgram joins two of them, and Built checks both
 * stages and logs GL's message on failure. Failure travels upwards as handle 0, with the GL
 * objects made so far deleted on the way.
 */
#include "platform/render/gl_program.h"

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/debug.h"
#include "platform/render/shaders.h"

namespace platform {
namespace {

// True when the shader or program's status is set; otherwise logs its info log after `what`.
template <class GetIv, class GetLog>
bool Built(GLuint object, GLenum status, GetIv getIv, GetLog getLog, const std::string& what) {
  GLint okay = 0;
  getIv(object, status, &okay);
  if (okay) return true;
  char log[2048] = {};
  getLog(object, sizeof log, nullptr, log);
  engine::Debug::LogError("Renderer: " + what + log);
  return false;
}

unsigned Compile(GLenum kind, const char* name) {
  const char* src = ShaderSource(name);
  if (!src) {
    engine::Debug::LogError(std::string("Renderer: no shader ") + name);
    return 0;
  }
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  if (!Built(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, std::string(name) + " does not compile: ")) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned LinkProgram(const char* vert, const char* frag) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vert), fs = Compile(GL_FRAGMENT_SHADER, frag);
  // Both stages are compiled before this test, so one call logs the errors of both; the one that
  // did compile is deleted here.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it once the program goes, so no shader
  // handle has to be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!Built(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
             std::string(vert) + " + " + frag + " do not link: ")) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GlVertexArray MakeVertexArray(std::size_t stride, std::initializer_list<VertexAttrib> attribs) {
  GlVertexArray a;
  glGenVertexArrays(1, &a.vao);
  glGenBuffers(1, &a.vbo);
  glGenBuffers(1, &a.ibo);
  // The array must be bound first: it records the index buffer binding, and each attribute pointer
  // records the vertex buffer bound at that moment.
  glBindVertexArray(a.vao);
  glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ibo);
  for (const VertexAttrib& v : attribs) {
    glEnableVertexAttribArray(v.index);
    glVertexAttribPointer(v.index, v.size, v.type, v.normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(v.offset));
  }
  return a;
}

void DeleteVertexArray(GlVertexArray& array) {
  if (array.vao) glDeleteVertexArrays(1, &array.vao);
  if (array.vbo) glDeleteBuffers(1, &array.vbo);
  if (array.ibo) glDeleteBuffers(1, &array.ibo);
  array = {};
}

}  // namespace platform
