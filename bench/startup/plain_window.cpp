// The yardstick for the game's windowed start: a plain SDL2 + OpenGL program that opens a
// window of the game's size, compiles and links one small program, draws one full-screen
// triangle and presents it, then quits. Time it beside `corral --level N --frames 1` in one
// paired run (farm-bench), under the same display and the same shader-cache state.
#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <cstdio>

namespace {

GLuint shader(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "plain_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        720, 1280, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "plain_window: %s\n", SDL_GetError());
    return 1;
  }
  const GLuint vs = shader(GL_VERTEX_SHADER,
                           "#version 330 core\n"
                           "void main() {\n"
                           "  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
                           "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                           "}\n");
  const GLuint fs = shader(GL_FRAGMENT_SHADER,
                           "#version 330 core\n"
                           "out vec4 color;\n"
                           "void main() { color = vec4(0.3, 0.6, 0.9, 1.0); }\n");
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  SDL_GL_SwapWindow(window);
  glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
