#pragma once
// The GLSL ES 3.00 sources of platform/render/shaders, compiled into the binary at build time.
namespace platform {

// The source of a shader file ("lit.vert"), or null when there is no such file.
const char* ShaderSource(const char* name);

}  // namespace platform
