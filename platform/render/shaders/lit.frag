#version 300 es
// One directional light, a sky/ground ambient and distance fog; flat material colours.
precision highp float;

in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in vec3 v_emission;

uniform vec3 u_lightDir;   // toward the light, normalised
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;

out vec4 o_color;

void main() {
  vec3 n = normalize(v_normal);
  vec3 toEye = normalize(u_cameraPos - v_world);
  // Two-sided: thin shapes (view fans) light the side the camera sees.
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, u_lightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 albedo = v_color.rgb;
  // Upward faces get one-metre tiles, walls a faint band of grime at their foot.
  if (n.y > 0.9) {
    vec2 cell = floor(v_world.xz);
    float checker = mod(cell.x + cell.y, 2.0);
    vec2 f = fract(v_world.xz);
    float grout = step(0.96, max(f.x, f.y));
    albedo *= 0.94 + 0.06 * checker - 0.1 * grout;
  } else if (abs(n.y) < 0.3) {
    albedo *= 0.85 + 0.15 * smoothstep(0.0, 1.2, v_world.y);
  }
  vec3 lit = albedo * (vec3(0.30, 0.32, 0.38) + vec3(0.16, 0.16, 0.14) * sky + vec3(0.70, 0.66, 0.58) * diffuse) + v_emission;
  float fog = clamp((length(v_world - u_cameraPos) - 35.0) / 140.0, 0.0, 0.55);
  o_color = vec4(mix(lit, u_fogColor, fog), v_color.a);
}
