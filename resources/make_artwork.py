#!/usr/bin/env python3
"""Regenerates the demonstration window's artwork and its layout resource.

    python3 resources/make_artwork.py

Writes, next to this script:
  Image1.jpg, Image2.jpg, Image3.jpg   the three overlay pictures (baseline JFIF, YCbCr)
  glyph0.png, glyph1.png, glyph2.png   the 16 x 16 toolbar glyphs
  toolbar_glyphs.png                   the same glyphs as one 48 x 16 strip (ImageList1)
  Project1.png, Project1-256.png       the program icon
  artwork.json                         the flat "opaque-known" area of each picture
  Unit1.dfm                            the form layout, from Unit1.dfm.in

Every run writes the same bytes: no clocks, fixed seeds, no metadata.
Needs Pillow (Debian: python3-pil); numpy is not used.
"""

import json
import math
import os
import random
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:  # a python3 from elsewhere on PATH may lack Debian's Pillow
    SYSTEM_PYTHON = "/usr/bin/python3"
    if (os.path.exists(SYSTEM_PYTHON)
            and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON)):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit("make_artwork.py needs Pillow (apt-get install python3-pil)")

HERE = os.path.dirname(os.path.abspath(__file__))

SS = 4              # supersampling factor for anti-aliased shapes
JPEG_QUALITY = 95
FLAT_MARGIN = 4     # the flat area, shrunk by this much on each side ...
FLAT_TOLERANCE = 2  # ... decodes within this much of the recorded colour


# ----------------------------------------------------------------------------
# Small colour and drawing helpers

def mix(a, b, t):
    """Linear mix of two RGB tuples, t in 0..1."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ramp(stops, t):
    """Colour at t on a piecewise linear ramp [(t0, rgb), (t1, rgb), ...]."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def smoothstep(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def to_rgb(c):
    return tuple(int(round(min(255.0, max(0.0, v)))) for v in c)


def field(size, colour_at):
    """An RGB image whose pixel (x, y) is colour_at(x, y) (pixel centres)."""
    w, h = size
    data = []
    for y in range(h):
        for x in range(w):
            data.append(to_rgb(colour_at(x + 0.5, y + 0.5)))
    img = Image.new("RGB", size)
    img.putdata(data)
    return img


class Shapes:
    """A coverage mask drawn SS times larger and averaged down, for smooth edges.

    Coordinates are in final pixels (floats allowed)."""

    def __init__(self, size):
        self.size = size
        self.mask = Image.new("L", (size[0] * SS, size[1] * SS), 0)
        self.draw = ImageDraw.Draw(self.mask)

    @staticmethod
    def _pts(points):
        return [(x * SS, y * SS) for x, y in points]

    def ellipse(self, cx, cy, rx, ry, fill=255):
        self.draw.ellipse([(cx - rx) * SS, (cy - ry) * SS,
                           (cx + rx) * SS - 1, (cy + ry) * SS - 1], fill=fill)
        return self

    def circle(self, cx, cy, r, fill=255):
        return self.ellipse(cx, cy, r, r, fill)

    def polygon(self, points, fill=255):
        self.draw.polygon(self._pts(points), fill=fill)
        return self

    def rect(self, x0, y0, x1, y1, fill=255, radius=0):
        box = [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]
        if radius:
            self.draw.rounded_rectangle(box, radius=radius * SS, fill=fill)
        else:
            self.draw.rectangle(box, fill=fill)
        return self

    def line(self, points, width, fill=255):
        self.draw.line(self._pts(points), fill=fill, width=max(1, int(round(width * SS))),
                       joint="curve")
        r = width * SS / 2.0
        for x, y in self._pts([points[0], points[-1]]):
            self.draw.ellipse([x - r, y - r, x + r, y + r], fill=fill)
        return self

    def result(self):
        return self.mask.reduce(SS)


def paint(base, shapes, colour, opacity=1.0):
    """Fills the shapes on base with a colour (an RGB tuple) or an image."""
    mask = shapes.result() if isinstance(shapes, Shapes) else shapes
    if opacity < 1.0:
        mask = mask.point(lambda v: int(round(v * opacity)))
    if isinstance(colour, Image.Image):
        base.paste(colour, (0, 0), mask)
    else:
        base.paste(to_rgb(colour), (0, 0, base.size[0], base.size[1]), mask)


def glow(base, cx, cy, radius, colour, strength, power=2.0):
    """A soft radial light: full strength at the centre, nothing at radius."""
    size = int(radius * 2) + 2
    x0, y0 = int(cx - radius) - 1, int(cy - radius) - 1
    data = []
    for y in range(size):
        for x in range(size):
            d = ((x0 + x + 0.5 - cx) ** 2 + (y0 + y + 0.5 - cy) ** 2) ** 0.5 / radius
            a = max(0.0, 1.0 - d) ** power * strength
            data.append(int(round(a * 255)))
    mask = Image.new("L", (size, size))
    mask.putdata(data)
    full = Image.new("L", base.size, 0)
    full.paste(mask, (x0, y0))
    base.paste(to_rgb(colour), (0, 0, base.size[0], base.size[1]), full)


def wave(x0, x1, y, amp, period, phase, step=2.0):
    """Points of a sine line from x0 to x1 around height y."""
    pts = []
    x = x0
    while x <= x1:
        pts.append((x, y + amp * math.sin((x / period + phase) * 2 * math.pi)))
        x += step
    return pts


def star(base, x, y, size, colour, opacity=1.0):
    """A four-pointed sparkle with a round core."""
    s = Shapes(base.size)
    s.polygon([(x, y - size), (x + size * 0.18, y - size * 0.18), (x + size, y),
               (x + size * 0.18, y + size * 0.18), (x, y + size),
               (x - size * 0.18, y + size * 0.18), (x - size, y),
               (x - size * 0.18, y - size * 0.18)])
    s.circle(x, y, size * 0.22)
    paint(base, s, colour, opacity)


# ----------------------------------------------------------------------------
# The three pictures. Each has one area of flat colour, listed in FLAT, that
# tests use as a known source pixel when they check blending.

FLAT = {
    # name: ((left, top, right, bottom), rgb); right and bottom are exclusive.
    # Edges sit on the JPEG's 8 x 8 block grid, so the area codes as flat blocks.
    "Image1": ((24, 24, 72, 72), (196, 78, 138)),    # the rose planet
    "Image2": ((56, 136, 104, 184), (30, 52, 104)),  # the navy mainsail
    "Image3": ((304, 8, 352, 48), (142, 58, 108)),   # the plum cloud
}


def night_sky():
    """Image1, 220 x 443: violet night, a rose planet, stars, mountains and a lake.
    Shown over the grid, whose top-left 201 x 281 is what one sees."""
    w, h = 220, 443
    horizon = 318
    sky = [(0.0, (12, 8, 38)), (0.35, (40, 20, 92)), (0.65, (92, 38, 132)),
           (0.88, (176, 74, 150)), (1.0, (236, 132, 156))]
    lake = [(0.0, (120, 52, 128)), (0.25, (64, 26, 96)), (1.0, (16, 8, 40))]

    def colour(x, y):
        if y < horizon:
            c = ramp(sky, y / horizon)
            # a faint cool haze on the left, where the planet is
            return mix(c, (70, 60, 160), 0.25 * max(0.0, 1 - x / 160) * (1 - y / horizon))
        return ramp(lake, (y - horizon) / (h - horizon))

    img = field((w, h), colour)
    rnd = random.Random(1)

    # stars: many small dots, a few sparkles
    for _ in range(170):
        x, y = rnd.random() * w, rnd.random() * (horizon - 40)
        if (x - 50) ** 2 + (y - 50) ** 2 < 64 ** 2:
            continue  # keep the planet's surroundings clean
        r = 0.35 + rnd.random() ** 3 * 0.9
        tint = mix((255, 255, 255), (255, 214, 240), rnd.random())
        paint(img, Shapes((w, h)).circle(x, y, r), tint, 0.5 + 0.5 * rnd.random())
    for x, y, s in [(150, 34, 7), (186, 98, 5), (112, 142, 4), (30, 170, 5), (200, 200, 3.5),
                    (84, 112, 3)]:
        glow(img, x, y, s * 2.6, (255, 220, 250), 0.35)
        star(img, x, y, s, (255, 246, 252))

    # a shooting star
    trail = Shapes((w, h)).line([(120, 70), (176, 46)], 1.2)
    paint(img, trail, (255, 236, 250), 0.55)
    star(img, 120, 70, 2.5, (255, 255, 255))

    # the planet: halo, dark limb, lit face, shadow crescent, bright edge.
    # The lit face covers FLAT["Image1"] with room to spare.
    cx, cy, r = 50, 50, 48
    flat = FLAT["Image1"][1]
    glow(img, cx, cy, r + 24, (236, 120, 200), 0.45, power=1.6)
    paint(img, Shapes((w, h)).circle(cx, cy, r), (120, 40, 104))
    paint(img, Shapes((w, h)).circle(cx - 3, cy - 3, r - 2), flat)
    shade = Shapes((w, h))
    shade.circle(cx, cy, r - 1)
    shade.circle(cx - 6, cy - 6, r - 3, fill=0)
    paint(img, shade, (108, 36, 98), 0.85)
    edge = Shapes((w, h))
    edge.circle(cx - 3, cy - 3, r - 2)
    edge.circle(cx + 1, cy + 1, r - 3, fill=0)
    paint(img, edge, (244, 150, 196), 0.9)
    # and its small moon
    glow(img, 112, 100, 16, (255, 210, 240), 0.4)
    paint(img, Shapes((w, h)).circle(112, 100, 6.5), (226, 196, 236))
    paint(img, Shapes((w, h)).circle(114, 102, 5.5).circle(111, 99, 5.5, fill=0),
          (150, 110, 180), 0.8)

    # mountains: three ranges, far to near
    ranges = [
        (0.0, [(0, 250), (26, 232), (52, 244), (88, 206), (118, 236), (150, 222),
               (184, 196), (220, 230)], (134, 58, 142)),
        (0.0, [(0, 276), (38, 244), (70, 268), (104, 250), (136, 276), (170, 238),
               (202, 262), (220, 254)], (84, 32, 112)),
        (0.0, [(0, 296), (30, 282), (64, 300), (110, 270), (150, 298), (190, 284),
               (220, 294)], (40, 14, 70)),
    ]
    for _, ridge, col in ranges:
        s = Shapes((w, h))
        s.polygon(ridge + [(w, horizon), (0, horizon)])
        paint(img, s, col)
        # snow-lit edge along the ridge
        paint(img, Shapes((w, h)).line(ridge, 1.0), mix(col, (255, 190, 230), 0.35), 0.7)
        # reflection in the lake, squashed and faint
        refl = [(x, 2 * horizon - y + (horizon - y) * -0.3) for x, y in ridge]
        s = Shapes((w, h))
        s.polygon(refl + [(w, horizon), (0, horizon)])
        paint(img, s, mix(col, (20, 8, 48), 0.4), 0.55)

    # shimmering lines on the water
    for i in range(14):
        y = horizon + 6 + i * 8.5
        x = 20 + rnd.random() * 120
        length = 20 + rnd.random() * 60 * (1 - i / 16)
        paint(img, Shapes((w, h)).line([(x, y), (x + length, y)], 1.0),
              (236, 150, 210), 0.35 * (1 - i / 16))

    # a small geometric constellation
    const = [(150, 170), (172, 150), (196, 160), (188, 182), (162, 190)]
    paint(img, Shapes((w, h)).line(const + [const[0]], 0.6), (220, 200, 255), 0.45)
    for x, y in const:
        star(img, x, y, 2.6, (250, 240, 255))

    return img


def ocean():
    """Image2, 260 x 268: teal sea, pale sun, a sailboat with a navy mainsail.
    Shown over the memo, whose top-left 220 x 273 is what one sees."""
    w, h = 260, 268
    horizon = 122
    sky = [(0.0, (34, 132, 178)), (0.6, (98, 190, 210)), (1.0, (196, 238, 236))]
    sea = [(0.0, (40, 168, 178)), (0.3, (18, 128, 150)), (1.0, (6, 56, 92))]

    def colour(x, y):
        if y < horizon:
            return ramp(sky, y / horizon)
        c = ramp(sea, (y - horizon) / (h - horizon))
        return mix(c, (150, 230, 226), 0.25 * max(0.0, 1 - abs(x - 196) / 70)
                   * max(0.0, 1 - (y - horizon) / 90))

    img = field((w, h), colour)
    rnd = random.Random(2)

    # sun with a halo, and its glitter path on the water
    glow(img, 196, 56, 70, (250, 255, 236), 0.55, power=1.8)
    paint(img, Shapes((w, h)).circle(196, 56, 17), (252, 250, 226))
    for i in range(22):
        y = horizon + 4 + i * 6 + rnd.random() * 3
        half = 6 + i * 1.6 + rnd.random() * 8
        x = 196 + (rnd.random() - 0.5) * (8 + i * 1.5)
        paint(img, Shapes((w, h)).line([(x - half, y), (x + half, y)], 1.3),
              (232, 252, 244), 0.75 * (1 - i / 24))

    # clouds: soft white puffs
    for cx, cy, sc in [(112, 28, 1.0), (238, 92, 0.7), (20, 100, 0.6)]:
        s = Shapes((w, h))
        for dx, dy, r in [(-18, 4, 11), (-4, -4, 15), (14, 0, 12), (26, 6, 8), (0, 8, 10)]:
            s.circle(cx + dx * sc, cy + dy * sc, r * sc)
        s.rect(cx - 28 * sc, cy + 4 * sc, cx + 34 * sc, cy + 14 * sc, radius=5 * sc)
        paint(img, s, (250, 254, 255), 0.85)

    # distant island
    s = Shapes((w, h))
    s.polygon([(150, horizon), (166, horizon - 9), (180, horizon - 13), (196, horizon - 6),
               (214, horizon - 8), (232, horizon)])
    paint(img, s, (52, 130, 150), 0.9)

    # waves: lighter crests across the sea
    for i in range(11):
        y = horizon + 10 + i * (11 + i * 0.9)
        amp = 1.2 + i * 0.35
        period = 26 + i * 4
        for seg in range(3):
            x0 = rnd.random() * w * 0.6 + seg * 70 - 40
            pts = wave(x0, x0 + 40 + i * 4, y, amp, period, rnd.random())
            paint(img, Shapes((w, h)).line(pts, 1.0 + i * 0.12), (170, 236, 232),
                  0.45 - i * 0.02)

    # the boat, heading left: hull, reflection, jib, mainsail, mast
    sail = FLAT["Image2"][1]
    hull = [(2, 198), (176, 198), (160, 218), (26, 218)]
    refl = Shapes((w, h))
    for k in range(5):
        y = 224 + k * 7
        refl.line(wave(20 + k * 3, 150 - k * 8, y, 1.2, 18, k * 0.3), 2.4 - k * 0.3)
    paint(img, refl, (8, 40, 80), 0.55)
    paint(img, Shapes((w, h)).polygon([(40, 52), (40, 192), (6, 192)]), (236, 244, 246))
    paint(img, Shapes((w, h)).polygon([(40, 52), (40, 192), (30, 192)]), (200, 220, 228))
    mainsail = [(46, 30), (46, 194), (162, 194)]
    paint(img, Shapes((w, h)).polygon(mainsail), sail)
    # seams on the sail run below and to the right of the flat area
    seams = Shapes((w, h))
    seams.line([(48, 188), (46 + (188 - 30) * 116 / 164 - 2, 188)], 0.8)
    paint(img, seams, (70, 96, 150), 0.8)
    paint(img, Shapes((w, h)).line([(112, 92), (160, 192)], 1.0), (70, 96, 150), 0.6)
    paint(img, Shapes((w, h)).line([(43, 20), (43, 198)], 2.4), (60, 40, 34))
    paint(img, Shapes((w, h)).polygon([(43, 14), (56, 18), (43, 22)]), (232, 88, 72))  # pennant
    paint(img, Shapes((w, h)).polygon(hull), (206, 84, 70))
    paint(img, Shapes((w, h)).polygon([(4, 198), (175, 198), (172, 202), (6, 202)]),
          (246, 240, 228))
    paint(img, Shapes((w, h)).line([(30, 212), (158, 212)], 1.2), (150, 52, 48), 0.8)
    # spray at the bow
    for dx, dy, r in [(-2, 212, 3), (6, 218, 2.5), (-4, 204, 2)]:
        paint(img, Shapes((w, h)).circle(8 + dx, dy, r), (236, 252, 250), 0.8)

    # gulls
    for x, y, s in [(150, 150 - 100, 5), (168, 40, 4), (124, 62, 3.5)]:
        paint(img, Shapes((w, h)).line([(x - s, y - s * 0.4), (x - s * 0.4, y - s * 0.6),
                                         (x, y), (x + s * 0.4, y - s * 0.6),
                                         (x + s, y - s * 0.4)], 1.0), (30, 70, 96), 0.85)

    return img


def sunset():
    """Image3, 800 x 600: warm sunset with sun, plum clouds, birds and hills.
    Shown over the toolbar, so its top strip (about 600 x 60) carries the detail."""
    w, h = 800, 600
    sun_x, sun_y = 120, 40
    across = [(0.0, (255, 176, 86)), (0.45, (246, 118, 100)), (0.8, (196, 80, 124)),
              (1.0, (138, 60, 128))]

    def colour(x, y):
        c = ramp(across, x / w)
        # towards the horizon the sky turns golden
        t = min(1.0, y / 430.0) ** 1.6
        c = mix(c, (255, 196, 110), t * 0.75)
        # warm light around the sun
        d = (((x - sun_x) / 340.0) ** 2 + ((y - sun_y) / 260.0) ** 2) ** 0.5
        return mix(c, (255, 222, 140), 0.75 * (1 - smoothstep(d)))

    img = field((w, h), colour)
    rnd = random.Random(3)

    # sun rays, very faint
    rays = Shapes((w, h))
    for k in range(14):
        a = k / 14.0 * 2 * math.pi + 0.11
        a2 = a + 0.07
        rays.polygon([(sun_x, sun_y), (sun_x + 700 * math.cos(a), sun_y + 700 * math.sin(a)),
                      (sun_x + 700 * math.cos(a2), sun_y + 700 * math.sin(a2))])
    paint(img, rays, (255, 236, 170), 0.12)

    glow(img, sun_x, sun_y, 110, (255, 236, 170), 0.6, power=1.6)
    paint(img, Shapes((w, h)).circle(sun_x, sun_y, 30), (255, 226, 128))
    paint(img, Shapes((w, h)).circle(sun_x - 2, sun_y - 2, 26), (255, 240, 176))
    paint(img, Shapes((w, h)).circle(sun_x - 5, sun_y - 5, 18), (255, 248, 214))

    # clouds: plum silhouettes lit from below
    plum = FLAT["Image3"][1]
    clouds = [
        # (puffs [(cx, cy, rx, ry)], colour)
        ([(330, 20, 70, 40), (392, 32, 50, 24), (272, 34, 48, 20), (430, 42, 34, 12)], plum),
        ([(520, 54, 60, 9), (566, 48, 40, 12), (610, 56, 50, 8)], (170, 74, 116)),
        ([(700, 18, 90, 16), (760, 30, 60, 12), (650, 28, 40, 8)], (124, 50, 104)),
        ([(200, 78, 56, 7), (246, 74, 36, 9)], (214, 110, 112)),
        ([(420, 120, 120, 12), (500, 112, 60, 14), (340, 126, 60, 6)], (196, 92, 118)),
        ([(620, 170, 140, 14), (700, 160, 70, 16)], (176, 76, 118)),
        ([(160, 210, 130, 10), (230, 202, 60, 12)], (214, 112, 110)),
    ]
    for puffs, col in clouds:
        lit = Shapes((w, h))
        body = Shapes((w, h))
        for cx, cy, rx, ry in puffs:
            lit.ellipse(cx, cy + 3, rx, ry)
            body.ellipse(cx, cy, rx, ry)
        paint(img, lit, (255, 200, 140), 0.9)
        paint(img, body, col)

    # birds
    for x, y, s in [(470, 22, 7), (492, 34, 5.5), (514, 18, 6), (540, 30, 4.5), (458, 8, 4),
                    (584, 14, 3.5)]:
        paint(img, Shapes((w, h)).line([(x - s, y - s * 0.3), (x - s * 0.45, y - s * 0.55),
                                         (x, y), (x + s * 0.45, y - s * 0.55),
                                         (x + s, y - s * 0.3)], 1.3), (92, 34, 70))

    # hills, far to near, and a road of light on the nearest
    hills = [
        ([(0, 430), (120, 404), (260, 424), (420, 390), (560, 420), (700, 396), (800, 410)],
         (214, 110, 120)),
        ([(0, 470), (90, 446), (220, 470), (380, 436), (520, 466), (660, 440), (800, 462)],
         (156, 66, 104)),
        ([(0, 520), (140, 490), (300, 516), (460, 484), (620, 514), (800, 492)],
         (96, 36, 78)),
        ([(0, 572), (180, 548), (360, 570), (540, 540), (800, 566)], (50, 18, 52)),
    ]
    for ridge, col in hills:
        s = Shapes((w, h))
        pts = []
        for (x0, y0), (x1, y1) in zip(ridge, ridge[1:]):
            for k in range(12):
                t = k / 12.0
                pts.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * smoothstep(t)))
        pts.append(ridge[-1])
        s.polygon(pts + [(w, h), (0, h)])
        paint(img, s, col)
        paint(img, Shapes((w, h)).line(pts, 1.4), mix(col, (255, 200, 140), 0.4), 0.6)

    # trees on the nearest hill
    for k in range(26):
        x = 12 + k * 31 + rnd.random() * 12
        base_y = 560 + 12 * math.sin(x / 90.0)
        th = 18 + rnd.random() * 16
        paint(img, Shapes((w, h)).polygon([(x, base_y - th), (x + th * 0.28, base_y + 4),
                                           (x - th * 0.28, base_y + 4)]), (40, 14, 42))

    return img


# ----------------------------------------------------------------------------
# Toolbar glyphs: pixel art, one character per pixel, '.' is transparent.

GLYPH_PALETTE = {
    ".": (0, 0, 0, 0),
    "k": (64, 40, 16, 255),      # folder outline
    "y": (222, 164, 44, 255),    # folder back
    "Y": (252, 208, 84, 255),    # folder front
    "h": (255, 238, 160, 255),   # folder front highlight
    "p": (250, 250, 250, 255),   # paper in the folder
    "n": (20, 36, 88, 255),      # disk outline
    "B": (48, 96, 200, 255),     # disk body
    "b": (96, 144, 232, 255),    # disk body highlight
    "W": (246, 246, 240, 255),   # disk label
    "g": (150, 160, 176, 255),   # label lines
    "S": (196, 202, 212, 255),   # shutter
    "s": (150, 156, 168, 255),   # shutter shade
    "d": (40, 48, 72, 255),      # shutter hole
    "w": (90, 56, 24, 255),      # palette outline
    "P": (228, 190, 134, 255),   # palette wood
    "q": (246, 218, 170, 255),   # palette highlight
    "R": (222, 48, 48, 255),     # paints
    "G": (52, 168, 72, 255),
    "U": (40, 100, 220, 255),
    "O": (250, 196, 32, 255),
    "V": (150, 64, 200, 255),
    "t": (0, 0, 0, 64),          # soft shadow
}

GLYPHS = [
    # open folder
    [
        "................",
        "................",
        ".kkkk...........",
        "kyyyyk..........",
        "kyyyyykkkkkkk...",
        "kyyppppppppyk...",
        "kyypkkkkkkkkkkkk",
        "kyykhhhhhhhhhhhk",
        "kykhYYYYYYYYYYk.",
        "kykYYYYYYYYYYYk.",
        "kkhYYYYYYYYYYk..",
        "kkYYYYYYYYYYYk..",
        "kkYYYYYYYYYYk...",
        "kkkkkkkkkkkkt...",
        ".tttttttttttt...",
        "................",
    ],
    # disk
    [
        "................",
        ".nnnnnnnnnnnnn..",
        ".nbBWWWWWWWWBBn.",
        ".nbBWggggggWBBn.",
        ".nbBWWWWWWWWBBn.",
        ".nbBWggggggWBBn.",
        ".nbBWWWWWWWWBBn.",
        ".nbBBBBBBBBBBBn.",
        ".nbBBBBBBBBBBBn.",
        ".nbBSSSSSSSSBBn.",
        ".nbBSSddSSSsBBn.",
        ".nbBSSddSSSsBBn.",
        ".nbBSSddSSSsBBn.",
        ".nnBSSSSSSSsBBn.",
        "..nnnnnnnnnnnnnt",
        "...ttttttttttttt",
    ],
    # painter's palette
    [
        "................",
        ".....wwwwww.....",
        "...wwqqqqPPww...",
        "..wqqRRPPPGGPw..",
        ".wqPPRRPPPGGPPw.",
        ".wqUUPPPPPPPPPw.",
        "wqPUUPPPPPPOOPPw",
        "wPPPPPPwwPPOOPPw",
        "wPPPPPw..wPPPPPw",
        "wPPPPPw..wPPVVPw",
        ".wPPPPPwwPPPVVw.",
        ".wPPPPPPPPPPPw..",
        "..wwPPPPPPPww...",
        "....wwwwwww.....",
        "................",
        "................",
    ],
]


def make_glyph(rows):
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), "glyphs are 16 x 16"
    img = Image.new("RGBA", (16, 16))
    img.putdata([GLYPH_PALETTE[ch] for row in rows for ch in row])
    return img


# ----------------------------------------------------------------------------
# Program icon: three overlapping translucent squares in the pictures' colours.

def make_icon(size):
    big = size * SS
    u = big / 64.0
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    plate = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    ImageDraw.Draw(plate).rounded_rectangle([2 * u, 2 * u, 62 * u - 1, 62 * u - 1],
                                            radius=12 * u, fill=(28, 26, 52, 255))
    img = Image.alpha_composite(img, plate)
    for (x, y), col in [((9, 9), (255, 150, 60)), ((19, 19), (32, 176, 184)),
                        ((29, 29), (160, 84, 220))]:
        layer = Image.new("RGBA", (big, big), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        d.rounded_rectangle([x * u, y * u, (x + 26) * u - 1, (y + 26) * u - 1],
                            radius=5 * u, fill=col + (185,))
        d.rounded_rectangle([x * u, y * u, (x + 26) * u - 1, (y + 26) * u - 1],
                            radius=5 * u, outline=(255, 255, 255, 150),
                            width=max(1, int(round(1.2 * u))))
        img = Image.alpha_composite(img, layer)
    return img.reduce(SS)


# ----------------------------------------------------------------------------
# Output

def save_png(img, name):
    img.save(os.path.join(HERE, name), "PNG", optimize=False, compress_level=9)


def save_jpeg(img, name):
    path = os.path.join(HERE, name)
    img.save(path, "JPEG", quality=JPEG_QUALITY, subsampling=0, progressive=False,
             optimize=False)
    return path


def check_baseline_jpeg(data, name, size):
    """Checks for JFIF, a baseline frame (SOF0) and three components."""
    assert data[:2] == b"\xff\xd8" and data[6:11] == b"JFIF\x00", name + ": not JFIF"
    i = 2
    while i < len(data):
        assert data[i] == 0xFF, name + ": broken marker chain"
        marker = data[i + 1]
        length = data[i + 2] * 256 + data[i + 3]
        if marker in (0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF):
            raise AssertionError(name + ": not a baseline JPEG")
        if marker == 0xC0:
            seg = data[i + 4:i + 2 + length]
            height, width, comps = seg[1] * 256 + seg[2], seg[3] * 256 + seg[4], seg[5]
            assert (width, height) == size, "%s: is %dx%d" % (name, width, height)
            assert comps == 3, name + ": not three components"
            return
        i += 2 + length
    raise AssertionError(name + ": no SOF0")


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def measure_flat(path, rect, designed):
    """The flat area's colour as decoded, checked against the tolerance."""
    left, top, right, bottom = rect
    with Image.open(path) as im:
        im = im.convert("RGB")
        area = list(im.crop(rect).getdata())
        inner = list(im.crop((left + FLAT_MARGIN, top + FLAT_MARGIN,
                              right - FLAT_MARGIN, bottom - FLAT_MARGIN)).getdata())
    rgb = tuple(median([p[c] for p in area]) for c in range(3))
    worst = max(abs(p[c] - rgb[c]) for p in inner for c in range(3))
    if worst > FLAT_TOLERANCE:
        sys.exit("%s: flat area %r strays by %d from %r" % (path, rect, worst, rgb))
    if max(abs(rgb[c] - designed[c]) for c in range(3)) > 3:
        sys.exit("%s: flat area decodes as %r, drawn as %r" % (path, rgb, designed))
    return rgb


def hex_block(data, indent):
    """Binary property value as the text form writes it: 32 bytes a line."""
    text = data.hex().upper()
    lines = [text[i:i + 64] for i in range(0, len(text), 64)]
    pad = " " * indent
    return "\n" + "\n".join(pad + line for line in lines)


def encode_string(text):
    """A string literal in the text form: ASCII in quotes, the rest as #code."""
    out, quoted = [], False
    for ch in text:
        if " " <= ch <= "~":
            if not quoted:
                out.append("'")
                quoted = True
            out.append("''" if ch == "'" else ch)
        else:
            if quoted:
                out.append("'")
                quoted = False
            out.append("#%d" % ord(ch))
    if quoted:
        out.append("'")
    return "".join(out) or "''"


# Texts of the layout, checked against the template so a hand edit cannot garble them.
LAYOUT_TEXTS = [
    "Lumivex . AlphaBlend 特效 , 作者: Lumivex Team.  Taiwan",
    "可應用在任何控制項上面 , Win2K/XP/2003有效",
    "新細明體",
    "檔案",
    "離開",
    "說明",
    "關於作者",
]


def make_layout(blobs):
    with open(os.path.join(HERE, "Unit1.dfm.in"), encoding="ascii") as f:
        template = f.read()
    for text in LAYOUT_TEXTS:
        assert " = " + encode_string(text) + "\n" in template, "template lacks " + text
    out = []
    for line in template.split("\n"):
        start = line.find("{@")
        if start >= 0:
            end = line.index("@}", start)
            kind, name = line[start + 2:end].split()
            data = blobs[name]
            if kind == "TJPEGImage":
                # class name as a short string, then the picture's own stream:
                # its length (32-bit little-endian) and the JFIF bytes
                data = (bytes([len(kind)]) + kind.encode("ascii")
                        + len(data).to_bytes(4, "little") + data)
            else:
                assert kind == "PNG"
            indent = len(line) - len(line.lstrip(" ")) + 2
            line = line[:start + 1] + hex_block(data, indent) + line[end + 1:]
        out.append(line)
    text = "\n".join(out)
    with open(os.path.join(HERE, "Unit1.dfm"), "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return text


def check_layout(text, blobs):
    """Reads the binary blocks back out of the layout and compares them."""
    found = {}
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.endswith("= {"):
            prop = line.strip().split(" = ")[0]
            hexdigits = []
            while True:
                i += 1
                body = lines[i].strip()
                assert len(body.rstrip("}")) <= 64
                hexdigits.append(body.rstrip("}"))
                if body.endswith("}"):
                    break
            found.setdefault(prop, []).append(bytes.fromhex("".join(hexdigits)))
        i += 1
    pictures = found["Picture.Data"]
    assert len(pictures) == 3
    for n, data in enumerate(pictures, 1):
        assert data[:11] == b"\x0aTJPEGImage"
        size = int.from_bytes(data[11:15], "little")
        assert data[15:] == blobs["Image%d.jpg" % n] and size == len(data) - 15
    assert found["Bitmap"] == [blobs["toolbar_glyphs.png"]]


def main():
    blobs = {}
    record = {
        "about": "Flat single-colour areas of the overlay pictures, as decoded from the "
                 "JPEG files. Rectangles are in picture pixels, right and bottom "
                 "exclusive. Every pixel of the area shrunk by inner_margin on each "
                 "side is within tolerance of rgb on each channel.",
        "inner_margin": FLAT_MARGIN,
        "tolerance": FLAT_TOLERANCE,
        "pictures": {},
    }
    pictures = [
        ("Image1", night_sky, (220, 443), "StringGrid1", "ScrollBar3"),
        ("Image2", ocean, (260, 268), "Memo1", "ScrollBar2"),
        ("Image3", sunset, (800, 600), "ToolBar1", "ScrollBar1"),
    ]
    for name, draw, size, control, bar in pictures:
        img = draw()
        assert img.size == size and img.mode == "RGB"
        rect, designed = FLAT[name]
        area = img.crop(rect)
        assert area.getextrema() == tuple((c, c) for c in designed), name + ": area not flat"
        path = save_jpeg(img, name + ".jpg")
        with open(path, "rb") as f:
            blobs[name + ".jpg"] = f.read()
        check_baseline_jpeg(blobs[name + ".jpg"], name, size)
        rgb = measure_flat(path, rect, designed)
        left, top, right, bottom = rect
        record["pictures"][name] = {
            "file": name + ".jpg",
            "width": size[0],
            "height": size[1],
            "blended_over": control,
            "scroll_bar": bar,
            "flat": {"left": left, "top": top, "right": right, "bottom": bottom},
            "inner": {"left": left + FLAT_MARGIN, "top": top + FLAT_MARGIN,
                      "right": right - FLAT_MARGIN, "bottom": bottom - FLAT_MARGIN},
            "rgb": list(rgb),
        }

    glyphs = [make_glyph(rows) for rows in GLYPHS]
    strip = Image.new("RGBA", (16 * len(glyphs), 16), (0, 0, 0, 0))
    for i, g in enumerate(glyphs):
        save_png(g, "glyph%d.png" % i)
        strip.paste(g, (16 * i, 0))
    save_png(strip, "toolbar_glyphs.png")
    with open(os.path.join(HERE, "toolbar_glyphs.png"), "rb") as f:
        blobs["toolbar_glyphs.png"] = f.read()

    save_png(make_icon(64), "Project1.png")
    save_png(make_icon(256), "Project1-256.png")

    with open(os.path.join(HERE, "artwork.json"), "w", encoding="ascii", newline="\n") as f:
        json.dump(record, f, indent=2, sort_keys=False)
        f.write("\n")

    check_layout(make_layout(blobs), blobs)
    print("artwork and Unit1.dfm written to " + HERE)


if __name__ == "__main__":
    main()
