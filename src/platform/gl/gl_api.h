#pragma once
// The GL entry points the renderer uses: the OpenGL ES 3.0 set, which an OpenGL 3.3 core
// context also provides, so one code path serves desktop, phone and browser. The host makes
// a context current before any renderer call.

#include <GLES3/gl3.h>
