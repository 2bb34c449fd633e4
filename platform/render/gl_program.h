#pragma once
// Shader programs from the embedded GLSL ES 3.00 sources. Needs a current GL context.
namespace platform {

// The linked program of two shader files ("lit.vert", "lit.frag"); 0 when either is missing or
// fails to compile or link (the engine log says why).
unsigned LinkProgram(const char* vert, const char* frag);

}  // namespace platform
