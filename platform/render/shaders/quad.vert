#version 300 es
// Lines, particles, shadows, bubbles and screen widgets.
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_params;  // mode, text edge

uniform mat4 u_viewProj;

out vec2 v_uv;
out vec4 v_color;
out vec2 v_params;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_params = a_params;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
