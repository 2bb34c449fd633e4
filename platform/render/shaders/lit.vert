#version 300 es
// Primitive shapes (instanced) and run-time meshes (one instance as constant attributes).
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_cap;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emission;  // rgb emission, w: capsule half-length beyond its sphere

uniform mat4 u_viewProj;

out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
out vec3 v_emission;

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec3 p = a_pos + vec3(0.0, a_cap * i_emission.w, 0.0);
  vec4 world = model * vec4(p, 1.0);
  v_world = world.xyz;
  v_normal = mat3(model) * a_normal;
  v_color = i_color;
  v_emission = i_emission.rgb;
  gl_Position = u_viewProj * world;
}
