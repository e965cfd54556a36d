/*
 * Compiles two shaders and links them into one program, with one error string passed through all
 * the steps. A failed compile does not stop the sequence: the link is still tried, but the first
 * message is the one kept. The caller owns the returned program even when an error was written.
 */
#include "platform/gl/gl_program.h"

#include "platform/gl/gl_api.h"

namespace corral::gl {
namespace {

constexpr int kLogSize = 1024;  // of a compile or link failure's log, bytes kept

GLuint compile(GlFlavor flavor, GLenum type, ShaderId id, std::string& error) {
  const std::string src = shaderSource(flavor, id);
  const char* p = src.c_str();
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[kLogSize] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error.empty()) error = std::string("shader compile failed: ") + log;
  }
  return s;
}

}  // namespace

unsigned linkProgram(GlFlavor flavor, ShaderId vertex, ShaderId fragment, std::string& error) {
  const GLuint vs = compile(flavor, GL_VERTEX_SHADER, vertex, error);
  const GLuint fs = compile(flavor, GL_FRAGMENT_SHADER, fragment, error);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader still attached is only marked for deletion here, and goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok && error.empty()) {
    char log[kLogSize] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link failed: ") + log;
  }
  return p;
}

}  // namespace corral::gl
