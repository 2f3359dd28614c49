#!/usr/bin/env python3
"""Draws the device bar's icons and the power widget's pictures.

    tools/device_images.py [skin folder]   (default: resources/skin)

Writes common/app_icon.png, common/device_ico/*.png and power/*.png. Shapes are signed distance
fields, so the edges come out anti-aliased without supersampling. Colours
follow resources/skin/README.md. Pure Python (zlib), no other module.
"""
import math
import os
import struct
import sys
import zlib

# Skin colours (README.md).
CARD = (0x1E, 0x21, 0x28)
RAISED = (0x2A, 0x2E, 0x37)
SELECTED_ROW = (0x23, 0x39, 0x5A)
BORDER = (0x30, 0x34, 0x3D)
TEXT = (0xE6, 0xE8, 0xEC)
HINT = (0x9A, 0xA1, 0xAD)
DISABLED = (0x5C, 0x62, 0x6D)
ACCENT = (0x2D, 0x8C, 0xFF)
SUCCESS = (0x30, 0xA4, 0x6C)
WARNING = (0xE5, 0xA8, 0x3B)
DANGER = (0xE5, 0x48, 0x4D)
WHITE = (0xFF, 0xFF, 0xFF)


# --- signed distances (negative inside) ---------------------------------
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def outline(shape, w):
    return lambda x, y: abs(shape(x, y)) - w / 2


def segment(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - w / 2
    return d


def polyline(points, w):
    parts = [segment(*points[i], *points[i + 1], w) for i in range(len(points) - 1)]
    return lambda x, y: min(p(x, y) for p in parts)


def arc(cx, cy, r, w, a0, a1):
    """A stroke along the circle from angle a0 to a1 (degrees, 0 = right,
    counter-clockwise on screen), with round ends."""
    e0 = (cx + r * math.cos(math.radians(a0)), cy - r * math.sin(math.radians(a0)))
    e1 = (cx + r * math.cos(math.radians(a1)), cy - r * math.sin(math.radians(a1)))

    def d(x, y):
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        inside = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if inside:
            return abs(math.hypot(x - cx, y - cy) - r) - w / 2
        return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1])) - w / 2
    return d


def polygon(points):
    def d(x, y):
        best, sign = 1e9, 1
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            best = min(best, segment(ax, ay, bx, by, 0)(x, y))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                sign = -sign
        return -best if sign < 0 else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# --- canvas ----------------------------------------------------------------
class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied

    def fill(self, shape, colour, alpha=1.0):
        r, g, b = (c / 255 for c in colour)
        for y in range(self.h):
            for x in range(self.w):
                cover = 0.5 - shape(x + 0.5, y + 0.5)
                if cover <= 0:
                    continue
                a = min(cover, 1.0) * alpha
                p = self.px[y * self.w + x]
                p[0] = r * a + p[0] * (1 - a)
                p[1] = g * a + p[1] * (1 - a)
                p[2] = b * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def png(self, path):
        rows = b""
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                row += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))
            rows += bytes(row)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


# --- device glyphs, drawn into a 48 x 48 icon --------------------------------
def keyboard(c, ink):
    c.fill(outline(rrect(8, 15, 40, 34, 3), 2), ink)
    for row, y in enumerate((20, 25)):
        for i in range(6 - row):
            x = 12.5 + i * 4.6 + row * 2.3
            c.fill(rrect(x - 1.2, y - 1.2, x + 1.2, y + 1.2, 0.6), ink)
    c.fill(rrect(16, 28.8, 32, 31.2, 1), ink)


def mouse(c, ink):
    body = rrect(16, 10, 32, 38, 8)
    c.fill(outline(body, 2), ink)
    c.fill(segment(24, 11, 24, 20, 2), ink)
    c.fill(segment(17, 20, 31, 20, 2), ink)
    c.fill(rrect(23, 14, 25, 18, 1), ink)


def pad(c, ink, cloth):
    c.fill(outline(rrect(8, 13, 40, 35, 4), 2), ink)
    if cloth:
        for y in (19, 24, 29):
            c.fill(polyline([(13 + i * 2.2, y + (0.9 if i % 2 else -0.9)) for i in range(11)], 1.3), ink, 0.8)
    else:
        c.fill(outline(rrect(12, 17, 36, 31, 2), 1.3), ink, 0.7)


def headset(c, ink):
    c.fill(arc(24, 26, 13, 2.4, 0, 180), ink)
    c.fill(rrect(9, 24, 15, 35, 2.5), ink)
    c.fill(rrect(33, 24, 39, 35, 2.5), ink)
    c.fill(polyline([(13, 35), (13, 38), (20, 39)], 1.6), ink)
    c.fill(circle(21, 39, 1.6), ink)


def hub(c, ink):
    c.fill(outline(rrect(10, 18, 38, 32, 3), 2), ink)
    for x in (16, 24, 32):
        c.fill(rrect(x - 2.5, 23, x + 2.5, 27, 0.8), ink)
    c.fill(segment(24, 18, 24, 11, 2), ink)
    c.fill(rrect(21, 8, 27, 12, 1), ink)


def unknown(c, ink):
    c.fill(outline(rrect(11, 11, 37, 37, 5), 2), ink, 0.8)
    c.fill(arc(24, 20, 4.5, 2.4, -60, 180), ink)
    c.fill(segment(26.2, 24, 24, 26, 2.4), ink)
    c.fill(segment(24, 26, 24, 28, 2.4), ink)
    c.fill(circle(24, 32.5, 1.6), ink)


GLYPHS = {
    "kb": keyboard,
    "ms": mouse,
    "hard_mp": lambda c, ink: pad(c, ink, False),
    "soft_mp": lambda c, ink: pad(c, ink, True),
    "hd": headset,
    "hub": hub,
    "unknow": unknown,
}


def device_icon(glyph, selected, synchro):
    c = Canvas(48, 48)
    if selected:
        c.fill(rrect(1, 1, 47, 47, 8), SELECTED_ROW)
        c.fill(outline(rrect(2, 2, 46, 46, 7), 2), ACCENT)
        glyph(c, WHITE)
    else:
        c.fill(rrect(1, 1, 47, 47, 8), CARD)
        glyph(c, HINT)
    if synchro:
        # The light-sync badge: a green dot with a link mark.
        c.fill(circle(39, 9, 7), CARD if not selected else SELECTED_ROW)
        c.fill(circle(39, 9, 5.5), SUCCESS)
        c.fill(arc(36.8, 9, 2.2, 1.2, 90, 270), WHITE)
        c.fill(arc(41.2, 9, 2.2, 1.2, -90, 90), WHITE)
        c.fill(segment(37, 9, 41, 9, 1.2), WHITE)
    return c


def synchro_option(on):
    c = Canvas(16, 16)
    if on:
        c.fill(circle(8, 8, 7), SUCCESS)
        c.fill(polyline([(4.6, 8.2), (7, 10.6), (11.4, 5.8)], 1.8), WHITE)
    else:
        c.fill(ring(8, 8, 6, 1.6), DISABLED)
    return c


# --- power pictures (24 x 16 status, 16 x 16 others) -----------------------
def battery(ink):
    c = Canvas(24, 16)
    c.fill(outline(rrect(4, 3, 22, 13, 2), 1.5), ink)
    c.fill(rrect(1, 6, 4, 10, 1), ink)  # the terminal on the left: the bar drains from there
    return c


def powered():
    c = battery(HINT)
    c.fill(segment(10, 6, 10, 8.5, 1.3), SUCCESS)
    c.fill(segment(16, 6, 16, 8.5, 1.3), SUCCESS)
    c.fill(rrect(8.5, 8, 17.5, 10.5, 1.2), SUCCESS)
    return c


def powering():
    c = battery(HINT)
    c.fill(polygon([(14.5, 3.5), (9.5, 8.6), (12.8, 8.6), (11.5, 12.5), (16.5, 7.4), (13.2, 7.4)]), WARNING)
    return c


def on_battery():
    c = battery(HINT)
    c.fill(rrect(6.5, 5.5, 19.5, 10.5, 1), SUCCESS, 0.9)
    return c


def wireless():
    c = Canvas(16, 16)
    for r in (3.5, 7, 10.5):
        c.fill(arc(8, 13.5, r, 1.6, 45, 135), ACCENT)
    c.fill(circle(8, 13.5, 1.5), ACCENT)
    return c


def phone(kind):
    c = Canvas(16, 16)
    ink = DISABLED if kind == "no_device" else TEXT
    body = rrect(4, 1, 12, 15, 2)
    c.fill(outline(body, 1.4), ink)
    if kind == "iphone":
        c.fill(rrect(6.5, 2.3, 9.5, 3.5, 0.6), ink)
        c.fill(circle(8, 12.8, 0.9), ink)
    elif kind == "samsung":
        c.fill(circle(8, 2.9, 0.7), ink)
        c.fill(segment(6.5, 12.9, 9.5, 12.9, 1.1), ink)
    elif kind == "other":
        c.fill(segment(6, 12.8, 10, 12.8, 1.1), ink)
        for x in (6.2, 8, 9.8):
            c.fill(circle(x, 7.5, 0.7), ink)
    else:
        c.fill(segment(3, 14, 13, 2, 1.4), DANGER)
    return c


def app_icon():
    # The window and tray icon: the keyboard in white on an accent tile.
    c = Canvas(48, 48)
    c.fill(rrect(1, 1, 47, 47, 10), ACCENT)
    keyboard(c, WHITE)
    return c


def main():
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "skin")
    icons = os.path.join(skin, "common", "device_ico")
    for prefix, glyph in GLYPHS.items():
        device_icon(glyph, False, False).png(os.path.join(icons, prefix + "_device_normal.png"))
        device_icon(glyph, True, False).png(os.path.join(icons, prefix + "_device_selected.png"))
        device_icon(glyph, False, True).png(os.path.join(icons, prefix + "_device_synchro_normal.png"))
        device_icon(glyph, True, True).png(os.path.join(icons, prefix + "_device_synchro_selected.png"))
    app_icon().png(os.path.join(skin, "common", "app_icon.png"))
    synchro_option(False).png(os.path.join(icons, "synchro_normal.png"))
    synchro_option(True).png(os.path.join(icons, "synchro_selected.png"))
    power = os.path.join(skin, "power")
    powered().png(os.path.join(power, "powered.png"))
    powering().png(os.path.join(power, "powering.png"))
    on_battery().png(os.path.join(power, "power.png"))
    wireless().png(os.path.join(power, "wireless.png"))
    for kind in ("iphone", "samsung", "other", "no_device"):
        phone(kind).png(os.path.join(power, "Phone_type_" + kind + ".png"))


if __name__ == "__main__":
    main()
