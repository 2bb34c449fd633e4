#include "platform/render/gl_program.h"

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/debug.h"
#include "platform/render/shaders.h"

namespace platform {
namespace {

unsigned Compile(GLenum kind, const char* name) {
  const char* src = ShaderSource(name);
  if (!src) {
    engine::Debug::LogError(std::string("Renderer: no shader ") + name);
    return 0;
  }
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint okay = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &okay);
  if (!okay) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    engine::Debug::LogError(std::string("Renderer: ") + name + " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned LinkProgram(const char* vert, const char* frag) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vert), fs = Compile(GL_FRAGMENT_SHADER, frag);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint okay = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &okay);
  if (!okay) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    engine::Debug::LogError(std::string("Renderer: ") + vert + " + " + frag + " do not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace platform
