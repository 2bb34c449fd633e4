#version 300 es
precision highp float;

in vec2 v_uv;
in vec4 v_color;
in vec2 v_params;

uniform sampler2D u_sprites;  // RGBA sprite atlas
uniform sampler2D u_font;     // signed-distance glyphs, 0.5 on the edge

out vec4 o_color;

void main() {
  int mode = int(v_params.x + 0.5);
  vec4 c = v_color;
  if (mode == 1) {
    float r = length(v_uv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.25, 1.0, r);
  } else if (mode == 2) {
    c *= texture(u_sprites, v_uv);
  } else if (mode == 3) {
    float d = texture(u_font, v_uv).r;
    float w = max(fwidth(d) * 0.7, 0.01);
    c.a *= smoothstep(v_params.y - w, v_params.y + w, d);
  }
  if (c.a <= 0.002) discard;
  o_color = c;
}
