#!/usr/bin/env python3
"""Draws the UI sprites (assets/Sprites/*.png) from vector shapes, and sprites.json with the
nine-slice borders of the stretchable ones. Project-made art only: every picture is a few
signed-distance shapes composited here. Standard library only.

    python3 tools/make_sprites.py [OUT_DIR]
"""
import json
import math
import os
import struct
import sys
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hexc(h, a=1.0):
    h = h.lstrip('#')
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


# --- signed distances (negative inside), in pixels -------------------------------------------
def sd_round_rect(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    h = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * h, py - dy * h) - r


def sd_polygon(x, y, pts):
    d = float('inf')
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, sd_segment(x, y, ax, ay, bx, by, 0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def star(cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(w)] for _ in range(h)]

    def fill(self, sdf, colour, soft=0.75):
        """Composites `colour` (a tuple or a function of x, y) where sdf(x, y) < 0."""
        for j in range(self.h):
            row = self.px[j]
            y = j + 0.5
            for i in range(self.w):
                x = i + 0.5
                d = sdf(x, y)
                cov = clamp(0.5 - d / (2 * soft))
                if cov <= 0:
                    continue
                c = colour(x, y) if callable(colour) else colour
                a = c[3] * cov
                r0, g0, b0, a0 = row[i]
                out_a = a + a0 * (1 - a)
                if out_a <= 0:
                    continue
                row[i] = ((c[0] * a + r0 * a0 * (1 - a)) / out_a, (c[1] * a + g0 * a0 * (1 - a)) / out_a,
                          (c[2] * a + b0 * a0 * (1 - a)) / out_a, out_a)

    def png(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for r, g, b, a in row:
                raw += bytes((round(clamp(r) * 255), round(clamp(g) * 255), round(clamp(b) * 255), round(clamp(a) * 255)))
        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b'IDAT', zlib.compress(bytes(raw), 9)))
            f.write(chunk(b'IEND', b''))


def vgrad(top, bottom, h):
    return lambda x, y: mix(top, bottom, clamp(y / h))


# --- the sprites ----------------------------------------------------------------------------
def button(top, bottom, edge):
    """A glossy pill button: a darker lip below, a gradient face, a light band on top."""
    w, h = 192, 112
    c = Canvas(w, h)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2 + 4, w / 2 - 4, h / 2 - 8, 40), edge)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2 - 2, w / 2 - 4, h / 2 - 10, 40), vgrad(top, bottom, h))
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, 26, w / 2 - 26, 9, 9), (1, 1, 1, 0.28))
    return c, 44


def panel(face_top, face_bottom, rim, header=None):
    w = h = 160
    c = Canvas(w, h)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2 + 3, w / 2 - 4, h / 2 - 5, 40), (0, 0, 0, 0.35))
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 40), rim)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 12, h / 2 - 12, 34), vgrad(face_top, face_bottom, h))
    if header:
        c.fill(lambda x, y: max(sd_round_rect(x, y, w / 2, h / 2, w / 2 - 12, h / 2 - 12, 34), y - 46), header)
    return c, 56


def face(features):
    s = 128
    c = Canvas(s, s)
    c.fill(lambda x, y: sd_circle(x, y, 64, 66, 58), hexc('#b8860b'))
    c.fill(lambda x, y: sd_circle(x, y, 64, 64, 56), lambda x, y: mix(hexc('#ffe066'), hexc('#f5a623'), clamp((y - 10) / 110)))
    features(c)
    return c, 0


dark = hexc('#3b2a14')


def eyes_dots(c, dy=0):
    c.fill(lambda x, y: min(sd_circle(x, y, 44, 52 + dy, 7), sd_circle(x, y, 84, 52 + dy, 7)), dark)


def smile(c, wide=False):
    r = 30 if wide else 24
    c.fill(lambda x, y: max(sd_circle(x, y, 64, 70, r), -sd_circle(x, y, 64, 58, r + 2), 60 - y), dark)


def emoji_grin(c):
    eyes_dots(c)
    c.fill(lambda x, y: max(sd_circle(x, y, 64, 66, 32), 70 - y), dark)
    c.fill(lambda x, y: max(sd_circle(x, y, 64, 66, 30), 72 - y, y - 82), (1, 1, 1, 1))


def emoji_go(c):
    # Determined: slanted brows, set mouth.
    c.fill(lambda x, y: min(sd_segment(x, y, 30, 36, 54, 44, 4), sd_segment(x, y, 98, 36, 74, 44, 4)), dark)
    eyes_dots(c, 6)
    c.fill(lambda x, y: sd_segment(x, y, 46, 88, 82, 88, 5), dark)


def emoji_party(c):
    c.fill(lambda x, y: min(max(sd_circle(x, y, 44, 56, 10), -sd_circle(x, y, 44, 62, 10)),
                            max(sd_circle(x, y, 84, 56, 10), -sd_circle(x, y, 84, 62, 10))), dark)
    smile(c, True)
    c.fill(lambda x, y: sd_polygon(x, y, [(96, 6), (122, 30), (84, 30)]), hexc('#e8459a'))
    c.fill(lambda x, y: sd_circle(x, y, 110, 10, 6), hexc('#3fb6e8'))


def emoji_star(c):
    c.fill(lambda x, y: min(sd_polygon(x, y, star(44, 52, 15, 6)), sd_polygon(x, y, star(84, 52, 15, 6))), hexc('#e8453c'))
    smile(c, True)


def emoji_sweat(c):
    eyes_dots(c)
    c.fill(lambda x, y: sd_segment(x, y, 46, 90, 82, 86, 4), dark)
    c.fill(lambda x, y: min(sd_circle(x, y, 104, 50, 9), sd_polygon(x, y, [(96, 46), (112, 46), (104, 28)])), hexc('#5ec8f2'))


def emoji_cry(c):
    c.fill(lambda x, y: min(sd_segment(x, y, 36, 54, 52, 50, 4), sd_segment(x, y, 92, 54, 76, 50, 4)), dark)
    c.fill(lambda x, y: max(sd_circle(x, y, 64, 100, 20), -sd_circle(x, y, 64, 108, 22)), dark)
    c.fill(lambda x, y: min(sd_round_rect(x, y, 42, 80, 5, 18, 5), sd_round_rect(x, y, 86, 80, 5, 18, 5)), hexc('#5ec8f2'))


def emoji_dizzy(c):
    for cx in (44, 84):
        c.fill(lambda x, y, cx=cx: min(sd_segment(x, y, cx - 9, 43, cx + 9, 61, 3.5), sd_segment(x, y, cx - 9, 61, cx + 9, 43, 3.5)), dark)
    c.fill(lambda x, y: sd_circle(x, y, 64, 88, 9), dark)


def emoji_eyes(c):
    c.fill(lambda x, y: min(sd_circle(x, y, 44, 54, 15), sd_circle(x, y, 84, 54, 15)), (1, 1, 1, 1))
    c.fill(lambda x, y: min(sd_circle(x, y, 50, 56, 7), sd_circle(x, y, 90, 56, 7)), dark)
    c.fill(lambda x, y: sd_circle(x, y, 64, 92, 7), dark)


def bubble():
    s = 128
    c = Canvas(s, s)
    shape = lambda x, y: min(sd_circle(x, y, 64, 56, 52), sd_polygon(x, y, [(44, 92), (70, 104), (40, 124)]))
    c.fill(lambda x, y: shape(x, y) - 4, hexc('#20242c'))
    c.fill(shape, (1, 1, 1, 1))
    return c, 0


def hint_hand():
    s = 160
    c = Canvas(s, s)
    ring = lambda x, y: abs(sd_circle(x, y, 64, 40, 30)) - 5
    c.fill(ring, (1, 1, 1, 0.55))
    finger = lambda x, y: sd_round_rect(x, y, 64, 74, 13, 40, 13)
    palm = lambda x, y: sd_round_rect(x, y, 86, 124, 38, 32, 22)
    knuckles = lambda x, y: min(sd_round_rect(x, y, 92, 98, 11, 20, 11), sd_round_rect(x, y, 114, 104, 10, 18, 10))
    hand = lambda x, y: min(finger(x, y), palm(x, y), knuckles(x, y))
    c.fill(lambda x, y: hand(x, y) - 5, hexc('#20242c'))
    c.fill(hand, (1, 1, 1, 1))
    return c, 0


def circle_icon(bg, draw):
    s = 128
    c = Canvas(s, s)
    c.fill(lambda x, y: sd_circle(x, y, 64, 67, 58), (0, 0, 0, 0.35))
    c.fill(lambda x, y: sd_circle(x, y, 64, 64, 58), (1, 1, 1, 1))
    c.fill(lambda x, y: sd_circle(x, y, 64, 64, 52), bg)
    draw(c)
    return c, 0


def gear(c):
    teeth = lambda x, y: min(sd_round_rect(*rot(x, y, k * math.pi / 4), 64, 64, 8, 40, 3) for k in range(4))
    c.fill(lambda x, y: max(min(teeth(x, y), sd_circle(x, y, 64, 64, 30)), -sd_circle(x, y, 64, 64, 12)), (1, 1, 1, 1))


def rot(x, y, a, cx=64, cy=64):
    dx, dy = x - cx, y - cy
    return (cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a))


def note(c):
    c.fill(lambda x, y: min(sd_circle(x, y, 52, 86, 13), sd_circle(x, y, 86, 78, 13),
                            sd_segment(x, y, 63, 86, 63, 36, 4), sd_segment(x, y, 97, 78, 97, 28, 4),
                            sd_segment(x, y, 63, 38, 97, 30, 6)), (1, 1, 1, 1))


def phone(c):
    c.fill(lambda x, y: max(sd_round_rect(x, y, 64, 64, 20, 34, 6), -sd_round_rect(x, y, 64, 62, 14, 24, 2)), (1, 1, 1, 1))
    c.fill(lambda x, y: min(sd_segment(x, y, 30, 46, 30, 82, 3.5), sd_segment(x, y, 98, 46, 98, 82, 3.5)), (1, 1, 1, 0.8))


def toggle_off():
    s = 128
    c = Canvas(s, s)
    c.fill(lambda x, y: sd_circle(x, y, 64, 64, 52), (0.1, 0.1, 0.12, 0.55))
    c.fill(lambda x, y: max(abs(sd_circle(x, y, 64, 64, 40)) - 6, 0), hexc('#e8453c'))
    c.fill(lambda x, y: sd_segment(x, y, 36, 36, 92, 92, 6), hexc('#e8453c'))
    return c, 0


def badge():
    s = 128
    c = Canvas(s, s)
    c.fill(lambda x, y: min(sd_polygon(x, y, [(40, 70), (56, 70), (46, 124), (34, 112)]),
                            sd_polygon(x, y, [(72, 70), (88, 70), (94, 112), (82, 124)])), hexc('#d64541'))
    c.fill(lambda x, y: sd_circle(x, y, 64, 54, 46), hexc('#b8860b'))
    c.fill(lambda x, y: sd_circle(x, y, 64, 52, 40), lambda x, y: mix(hexc('#fff3a0'), hexc('#f0b428'), clamp((y - 12) / 80)))
    c.fill(lambda x, y: sd_polygon(x, y, star(64, 54, 26, 11)), hexc('#fffbe0'))
    return c, 0


def marker(fill_top, fill_bottom):
    s = 64
    c = Canvas(s, s)
    c.fill(lambda x, y: sd_circle(x, y, 32, 34, 29), (0, 0, 0, 0.4))
    c.fill(lambda x, y: sd_circle(x, y, 32, 32, 29), (1, 1, 1, 1))
    c.fill(lambda x, y: sd_circle(x, y, 32, 32, 23), vgrad(fill_top, fill_bottom, 64))
    return c, 0


def flag(checkered):
    w, h = 64, 96
    c = Canvas(w, h)
    c.fill(lambda x, y: sd_round_rect(x, y, 14, 50, 4, 44, 3), hexc('#e0e4ea'))
    cloth = lambda x, y: sd_polygon(x, y, [(18, 8), (58, 14), (58, 46), (18, 40)])
    if checkered:
        c.fill(cloth, lambda x, y: (1, 1, 1, 1) if (int((x - 18) / 10) + int((y - 8) / 10)) % 2 else (0.1, 0.1, 0.1, 1))
    else:
        c.fill(cloth, hexc('#3fcf5a'))
    return c, 0


def bar_back():
    w, h = 128, 48
    c = Canvas(w, h)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 22), (1, 1, 1, 0.9))
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 18), (0.08, 0.1, 0.14, 0.85))
    return c, 22


def row(face_colour, rim):
    w, h = 128, 64
    c = Canvas(w, h)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 24), rim)
    c.fill(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 20), face_colour)
    return c, 26


def backdrop():
    s = 64
    c = Canvas(s, s)
    c.fill(lambda x, y: -1e9, lambda x, y: (1, 1, 1, 0.55 + 0.45 * clamp(math.hypot(x - 32, y - 26) / 40)))
    return c, 0


def video_mark():
    """The mark of a button that plays a video: a play triangle on a small screen."""
    w, h = 128, 96
    c = Canvas(w, h)
    c.fill(lambda x, y: sd_round_rect(x, y, 64, 50, 58, 42, 16), (0, 0, 0, 0.25))
    c.fill(lambda x, y: sd_round_rect(x, y, 64, 48, 58, 42, 16), (1, 1, 1, 1))
    c.fill(lambda x, y: sd_polygon(x, y, [(50, 26), (50, 70), (88, 48)]), hexc('#6b35d9'))
    return c, 0


def white():
    c = Canvas(8, 8)
    c.fill(lambda x, y: -1e9, (1, 1, 1, 1))
    return c, 0


SPRITES = {
    'white': white,
    'start_backdrop': backdrop,
    'button_start': lambda: button(hexc('#5ee06e'), hexc('#1f9a3a'), hexc('#136b27')),
    'button_plain': lambda: button(hexc('#7d8aa3'), hexc('#4a5670'), hexc('#2f384b')),
    'button_retry': lambda: button(hexc('#ffb347'), hexc('#f0701a'), hexc('#a8460b')),
    'button_video': lambda: button(hexc('#b37cff'), hexc('#6b35d9'), hexc('#43208f')),
    'icon_video': video_mark,
    'button_settings': lambda: circle_icon(hexc('#4a5670'), gear),
    'toggle_music': lambda: circle_icon(hexc('#2fa84f'), note),
    'toggle_vibration': lambda: circle_icon(hexc('#2f7ed8'), phone),
    'toggle_off': toggle_off,
    'panel': lambda: panel(hexc('#2d3648', 0.96), hexc('#1c2230', 0.96), hexc('#8fa0c0')),
    'panel_win': lambda: panel(hexc('#27405c'), hexc('#172536'), hexc('#ffd34d'), hexc('#1c6e8c')),
    'panel_lost': lambda: panel(hexc('#4a2630'), hexc('#2a151b'), hexc('#ff6b5a'), hexc('#8c2b2b')),
    # Light, so that the other runners' dark grey names (with a white outline) stand out.
    'row_normal': lambda: row(hexc('#e8ecf2'), hexc('#ffffff')),
    'row_highlight': lambda: row(hexc('#ffd34d', 0.35), hexc('#ffd34d')),
    'badge_first': badge,
    'bar_back': bar_back,
    'marker_player': lambda: marker(hexc('#ffb347'), hexc('#f0701a')),
    'marker_ai': lambda: marker(hexc('#d0d4dc'), hexc('#8a919e')),
    'flag_start': lambda: flag(False),
    'flag_end': lambda: flag(True),
    'hint_hand': hint_hand,
    'bubble': bubble,
    'emoji_go': lambda: face(emoji_go),
    'emoji_grin': lambda: face(emoji_grin),
    'emoji_party': lambda: face(emoji_party),
    'emoji_star': lambda: face(emoji_star),
    'emoji_sweat': lambda: face(emoji_sweat),
    'emoji_cry': lambda: face(emoji_cry),
    'emoji_dizzy': lambda: face(emoji_dizzy),
    'emoji_eyes': lambda: face(emoji_eyes),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets', 'Sprites')
    os.makedirs(out, exist_ok=True)
    borders = {}
    for name, make in sorted(SPRITES.items()):
        canvas, border = make()
        canvas.png(os.path.join(out, name + '.png'))
        if border:
            borders[name] = {'border': border}
    with open(os.path.join(out, 'sprites.json'), 'w') as f:
        json.dump(borders, f, indent=1, sort_keys=True)
        f.write('\n')


if __name__ == '__main__':
    main()
