#!/usr/bin/env python3
"""Draws the program's icons and graph backgrounds as PNG files.

Every picture is drawn here from simple shapes (no outside artwork), so the
set can be regenerated at any time:  python3 tools/make_pictures.py dist/pictures
The program icon (dist/icons, every size and an SVG) is drawn here too.
Only the standard library is used (zlib for the PNG encoding).
"""
import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[bg for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(c) == 3:
                c = c + (255,)
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.set(x, y0, c)
            self.set(x, y1 - 1, c)
        for y in range(y0, y1):
            self.set(x0, y, c)
            self.set(x1 - 1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.set(int(round(x)) + dx - width // 2, int(round(y)) + dy - width // 2, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def circle(self, cx, cy, r, c):
        for k in range(int(8 * r) + 8):
            a = 2 * math.pi * k / (int(8 * r) + 8)
            self.set(int(round(cx + r * math.cos(a))), int(round(cy + r * math.sin(a))), c)

    def png(self):
        raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in self.px)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def wavelength_rgb(nm):
    """Rough visible-spectrum colour of a wavelength, for decoration only."""
    if nm < 440:
        r, g, b = (440 - nm) / 60, 0, 1
    elif nm < 490:
        r, g, b = 0, (nm - 440) / 50, 1
    elif nm < 510:
        r, g, b = 0, 1, (510 - nm) / 20
    elif nm < 580:
        r, g, b = (nm - 510) / 70, 1, 0
    elif nm < 645:
        r, g, b = 1, (645 - nm) / 65, 0
    else:
        r, g, b = 1, 0, 0
    f = 1.0
    if nm < 420:
        f = 0.3 + 0.7 * (nm - 380) / 40
    elif nm > 700:
        f = 0.3 + 0.7 * (780 - nm) / 80
    return tuple(int(255 * max(0.0, min(1.0, v * f))) for v in (r, g, b))


BLACK, WHITE, GREY, DARK = (0, 0, 0), (255, 255, 255), (150, 150, 150), (60, 60, 60)
BLUE, RED, GREEN, ORANGE = (40, 90, 200), (200, 40, 40), (40, 150, 60), (230, 140, 20)


def button(active=False):
    c = Canvas(32, 32)
    c.rect(1, 1, 31, 31, (255, 220, 150) if active else (235, 235, 235))
    c.frame(1, 1, 31, 31, GREY)
    return c


def curve(c, x0, x1, y_of_x, col, width=2):
    prev = None
    for x in range(x0, x1):
        y = y_of_x(x)
        if prev:
            c.line(prev[0], prev[1], x, y, col, width)
        prev = (x, y)


def make_all():
    p = {}
    # The a*b* plane: hue around the centre, lighter towards the middle.
    c = Canvas(255, 255, (255, 255, 255, 255))
    for y in range(255):
        for x in range(255):
            dx, dy = x - 127, 127 - y
            r = math.hypot(dx, dy) / 127
            hue = (math.degrees(math.atan2(dy, dx)) + 360) % 360
            base = wavelength_rgb(620 - hue / 360 * 200)
            t = min(1.0, r) * 0.25
            c.set(x, y, tuple(int(255 * (1 - t) + v * t) for v in base) + (255,))
    c.line(0, 127, 254, 127, GREY)
    c.line(127, 0, 127, 254, GREY)
    p["ab_T25_255x255"] = c
    # Spectral colours from 380 to 780 nm, pale so curves stay readable.
    c = Canvas(401, 100)
    for x in range(401):
        col = wavelength_rgb(380 + x)
        col = tuple(int(255 * 0.6 + v * 0.4) for v in col)
        for y in range(100):
            c.set(x, y, col)
    p["spectrum_background"] = c

    def icon(name, draw, active=False):
        c = button(active)
        draw(c)
        p[name] = c

    icon("inspector_icon", lambda c: (c.circle(14, 14, 7, DARK), c.circle(14, 14, 6, DARK), c.line(19, 19, 26, 26, DARK, 3)))
    for active in (False, True):
        icon("edit_icon" + ("_active" if active else ""),
             lambda c: (c.line(8, 24, 23, 9, DARK, 3), c.line(7, 25, 9, 23, ORANGE, 2)), active)
    icon("measure_specimen", lambda c: (c.rect(8, 18, 24, 26, BLUE), c.rect(13, 6, 19, 18, DARK)))
    icon("measure_chart", lambda c: [c.rect(6 + 7 * i, 6 + 7 * j, 12 + 7 * i, 12 + 7 * j, col)
                                     for i, j, col in [(0, 0, RED), (1, 0, GREEN), (2, 0, BLUE), (0, 1, ORANGE),
                                                       (1, 1, GREY), (2, 1, DARK), (0, 2, BLUE), (1, 2, RED),
                                                       (2, 2, GREEN)]])
    icon("define_chart", lambda c: [c.frame(6 + 7 * i, 6 + 7 * j, 13 + 7 * i, 13 + 7 * j, DARK)
                                    for i in range(3) for j in range(3)])
    icon("make_chart", lambda c: ([c.rect(6 + 7 * i, 6, 12 + 7 * i, 26, col) for i, col in enumerate((RED, GREEN, BLUE))]))
    icon("graph2D_icon", lambda c: (c.line(6, 26, 26, 26, DARK), c.line(6, 6, 6, 26, DARK),
                                    c.disc(12, 18, 2, RED), c.disc(18, 12, 2, BLUE), c.disc(23, 20, 2, GREEN)))
    icon("light_icon", lambda c: (c.disc(16, 13, 7, (250, 220, 60)), c.rect(13, 20, 19, 26, GREY)))
    icon("calculate_icon", lambda c: (c.line(8, 11, 14, 11, DARK, 2), c.line(11, 8, 11, 14, DARK, 2),
                                      c.line(18, 11, 24, 11, DARK, 2), c.line(8, 21, 14, 21, DARK, 2),
                                      c.line(18, 19, 24, 19, DARK, 2), c.line(18, 23, 24, 23, DARK, 2)))
    icon("difference_icon", lambda c: (c.rect(6, 8, 16, 24, RED), c.rect(16, 8, 26, 24, (220, 80, 80))))
    icon("search_icon", lambda c: (c.circle(13, 13, 6, BLUE), c.circle(13, 13, 5, BLUE), c.line(18, 18, 26, 26, BLUE, 3)))
    icon("light_spectrum", lambda c: [c.line(6 + i, 26, 6 + i, 26 - int(14 * math.exp(-((i - 12) / 6) ** 2)) - 4,
                                             wavelength_rgb(400 + i * 15)) for i in range(21)])
    for active in (False, True):
        sfx = "_active" if active else ""
        icon("specimen_icon" + sfx, lambda c: (c.rect(9, 7, 23, 25, WHITE), c.frame(9, 7, 23, 25, DARK),
                                               c.rect(12, 10, 20, 16, ORANGE)), active)
        icon("measure_icon" + sfx, lambda c: (c.line(6, 24, 26, 24, DARK), c.line(6, 24, 6, 6, DARK),
                                              curve(c, 7, 26, lambda x: int(20 - 8 * math.sin((x - 7) / 6)), BLUE)),
             active)
        icon("colorimetry_icon" + sfx, lambda c: (c.disc(13, 13, 6, RED), c.disc(19, 13, 6, GREEN),
                                                  c.disc(16, 19, 6, BLUE)), active)
    icon("list_icon", lambda c: [c.line(8, 9 + 5 * i, 24, 9 + 5 * i, DARK, 2) for i in range(4)])
    icon("chromaticity_icon", lambda c: (curve(c, 7, 26, lambda x: int(26 - 18 * math.sin((x - 7) / 19 * math.pi)), GREEN),
                                         c.line(7, 26, 25, 26, RED)))
    icon("graph_icon", lambda c: (c.line(6, 26, 26, 26, DARK), c.line(6, 6, 6, 26, DARK),
                                  curve(c, 7, 26, lambda x: int(22 - 12 * math.exp(-((x - 16) / 5) ** 2)), RED)))
    icon("transpose_icon", lambda c: (c.line(8, 10, 24, 10, DARK, 2), c.line(20, 6, 24, 10, DARK, 2),
                                      c.line(8, 22, 24, 22, DARK, 2), c.line(8, 22, 12, 18, DARK, 2)))
    icon("group2D_icon", lambda c: [c.disc(x, y, 2, col) for x, y, col in
                                    [(10, 10, RED), (14, 12, RED), (20, 20, BLUE), (23, 17, BLUE)]])
    icon("locus_icon", lambda c: curve(c, 7, 26, lambda x: int(26 - 18 * math.sin((x - 7) / 19 * math.pi)), DARK))
    icon("by_columns", lambda c: [c.line(9 + 7 * i, 6, 9 + 7 * i, 26, DARK, 2) for i in range(3)])
    icon("by_rows", lambda c: [c.line(6, 9 + 7 * i, 26, 9 + 7 * i, DARK, 2) for i in range(3)])
    icon("chart1D_icon", lambda c: [c.rect(5 + 4 * i, 12, 9 + 4 * i, 20, (30 * i, 30 * i, 30 * i)) for i in range(6)])
    icon("chart3D_icon", lambda c: (c.line(16, 6, 26, 11, DARK), c.line(16, 6, 6, 11, DARK), c.line(6, 11, 16, 16, DARK),
                                    c.line(26, 11, 16, 16, DARK), c.line(6, 11, 6, 22, DARK), c.line(26, 11, 26, 22, DARK),
                                    c.line(16, 16, 16, 27, DARK), c.line(6, 22, 16, 27, DARK), c.line(26, 22, 16, 27, DARK)))
    return p


# The program's own icon, drawn once as shapes in a unit square so the same
# drawing gives every raster size and the scalable file: a tile, two axes and a
# spectrum whose area is filled with the colours of its wavelengths.
APP_TILE = (38, 50, 66)
APP_ICON_SIZES = (16, 32, 48, 64, 128, 256)


def app_curve(x):
    return 0.80 - 0.50 * math.exp(-((x - 0.56) / 0.17) ** 2) - 0.12 * math.exp(-((x - 0.30) / 0.07) ** 2)


def app_icon_colour(u, v):
    """Colour of the point (u, v) of the unit square, or None outside the tile."""
    r = 0.18
    cx, cy = min(max(u, r), 1 - r), min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r or not (0 <= u <= 1 and 0 <= v <= 1):
        return None
    half = 0.022
    if 0.14 - half <= u <= 0.14 + half and 0.12 <= v <= 0.84:
        return WHITE
    if 0.82 - half <= v <= 0.82 + half and 0.12 <= u <= 0.88:
        return WHITE
    if 0.17 <= u <= 0.86:
        y = app_curve(u)
        slope = (app_curve(u + 1e-4) - app_curve(u - 1e-4)) / 2e-4
        if abs(v - y) / math.sqrt(1 + slope * slope) <= 0.02:
            return WHITE
        if y < v < 0.80:
            return wavelength_rgb(400 + (u - 0.17) / 0.69 * 300)
    return APP_TILE


def app_icon(size, samples=4):
    c = Canvas(size, size)
    for py in range(size):
        for px in range(size):
            acc, hits = [0, 0, 0], 0
            for sy in range(samples):
                for sx in range(samples):
                    col = app_icon_colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if col is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += col[k]
            if hits:
                c.set(px, py, tuple(int(round(a / hits)) for a in acc) + (int(round(255 * hits / samples ** 2)),))
    return c


def app_icon_svg():
    s = 256
    pts = [(0.17 + 0.69 * i / 120, app_curve(0.17 + 0.69 * i / 120)) for i in range(121)]
    curve_pts = " ".join("%.2f,%.2f" % (x * s, y * s) for x, y in pts)
    area = "%.2f,%.2f " % (0.17 * s, 0.80 * s) + curve_pts + " %.2f,%.2f" % (0.86 * s, 0.80 * s)
    stops = "".join('<stop offset="%.2f" stop-color="#%02x%02x%02x"/>' % ((k / 10,) + wavelength_rgb(400 + 30 * k))
                    for k in range(11))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            '<defs><linearGradient id="spectrum" x1="%.2f" y1="0" x2="%.2f" y2="0" gradientUnits="userSpaceOnUse">'
            '%s</linearGradient></defs>\n'
            '<rect x="0" y="0" width="256" height="256" rx="46" ry="46" fill="#%02x%02x%02x"/>\n'
            '<polygon points="%s" fill="url(#spectrum)"/>\n'
            '<polyline points="%s" fill="none" stroke="#ffffff" stroke-width="10" stroke-linejoin="round"/>\n'
            '<line x1="35.84" y1="30.72" x2="35.84" y2="215.04" stroke="#ffffff" stroke-width="11.26"/>\n'
            '<line x1="30.72" y1="209.92" x2="225.28" y2="209.92" stroke="#ffffff" stroke-width="11.26"/>\n'
            '</svg>\n') % ((0.17 * s, 0.86 * s, stops) + APP_TILE + (area, curve_pts))


def write_app_icons(dist):
    for size in APP_ICON_SIZES:
        folder = os.path.join(dist, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "quorvel.png"), "wb") as f:
            f.write(app_icon(size).png())
    folder = os.path.join(dist, "icons", "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "quorvel.svg"), "w") as f:
        f.write(app_icon_svg())


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dist", "pictures")
    os.makedirs(out, exist_ok=True)
    pictures = make_all()
    for name, canvas in sorted(pictures.items()):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())
    print(len(pictures), "pictures in", out)
    dist = os.path.dirname(os.path.abspath(out))
    write_app_icons(dist)
    print("program icon at", ", ".join(str(n) for n in APP_ICON_SIZES), "px and scalable in", os.path.join(dist, "icons"))


if __name__ == "__main__":
    main()
