#pragma once
// Shader programs from the embedded GLSL ES 3.00 sources, and the vertex arrays the renderer and
// the overlay draw from. Needs a current GL context.
#include <cstddef>
#include <initializer_list>

namespace platform {

// The linked program of two shader files ("lit.vert", "lit.frag"); 0 when either is missing or
// fails to compile or link (the engine log says why).
unsigned LinkProgram(const char* vert, const char* frag);

// A vertex array object with the vertex and index buffers it reads.
struct GlVertexArray {
  unsigned vao = 0, vbo = 0, ibo = 0;
};

// One vertex attribute read from the vertex buffer: `type` is a GL type (GL_FLOAT, ...),
// `offset` its byte offset in the vertex.
struct VertexAttrib {
  unsigned index;
  int size;
  unsigned type;
  bool normalized;
  std::size_t offset;
};

// Makes the three objects and points the attributes at the vertex buffer (`stride` bytes a
// vertex). Leaves the array and its vertex buffer bound, for the caller's data and any further
// attributes.
GlVertexArray MakeVertexArray(std::size_t stride, std::initializer_list<VertexAttrib> attribs);
// Deletes what `MakeVertexArray` made and zeroes the handles; a zeroed one is left alone.
void DeleteVertexArray(GlVertexArray& array);

}  // namespace platform
