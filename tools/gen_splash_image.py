#!/usr/bin/env python3
"""Paints the start-up screen's picture: a fitted curve through scattered data points.

Writes shell/resources/splash.png (512 x 512, RGB) with the standard library only, so that it runs on any
machine with python3. Run from the repository root: python3 tools/gen_splash_image.py

The data are a logistic growth curve y = A / (1 + exp(-k (x - x0))) plus a small baseline, sampled at 24
points with deterministic noise (a fixed linear congruential generator), so that the picture is the same on
every run. Edges are anti-aliased by pixel coverage: a pixel at distance d from a stroke of half width w is
covered by clamp(w + 0.5 - d, 0, 1).
"""

import math
import struct
import zlib

SIZE = 512
OUT = "shell/resources/splash.png"

BACKGROUND_TOP = (246, 249, 253)
BACKGROUND_BOTTOM = (222, 232, 246)
GRID = (200, 212, 230)
AXIS = (60, 70, 90)
CURVE = (200, 30, 40)
BAND = (242, 196, 198)
POINT_FILL = (30, 90, 170)
POINT_EDGE = (255, 255, 255)

# Plot area in pixels and the data window it shows.
LEFT, RIGHT, TOP, BOTTOM = 56, 480, 40, 456
X_MIN, X_MAX, Y_MIN, Y_MAX = 0.0, 10.0, 0.0, 1.1


def model(x):
    return 0.05 + 0.95 / (1.0 + math.exp(-1.3 * (x - 5.0)))


def to_pixel(x, y):
    px = LEFT + (x - X_MIN) / (X_MAX - X_MIN) * (RIGHT - LEFT)
    py = BOTTOM - (y - Y_MIN) / (Y_MAX - Y_MIN) * (BOTTOM - TOP)
    return px, py


class Canvas:
    def __init__(self, size):
        self.size = size
        self.rgb = []
        for row in range(size):
            t = row / (size - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))
            self.rgb.append([list(colour) for _ in range(size)])

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0 or not (0 <= x < self.size and 0 <= y < self.size):
            return
        alpha = min(alpha, 1.0)
        pixel = self.rgb[y][x]
        for i in range(3):
            pixel[i] = round(pixel[i] + (colour[i] - pixel[i]) * alpha)

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                self.blend(x, y, colour, alpha)

    def polyline(self, points, half_width, colour):
        # Coverage of the whole line first (maximum over its segments), then one blend per pixel, so that
        # joints are not painted twice.
        coverage = {}
        reach = half_width + 1.0
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            x0, x1 = int(min(ax, bx) - reach), int(max(ax, bx) + reach) + 1
            y0, y1 = int(min(ay, by) - reach), int(max(ay, by) + reach) + 1
            dx, dy = bx - ax, by - ay
            length2 = dx * dx + dy * dy
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    cx, cy = x + 0.5, y + 0.5
                    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((cx - ax) * dx + (cy - ay) * dy) / length2))
                    d = math.hypot(cx - (ax + t * dx), cy - (ay + t * dy))
                    c = half_width + 0.5 - d
                    if c > coverage.get((x, y), 0.0):
                        coverage[(x, y)] = c
        for (x, y), c in coverage.items():
            self.blend(x, y, colour, c)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, radius + 0.5 - d)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in self.rgb)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def main():
    canvas = Canvas(SIZE)

    # Grid and axes.
    for i in range(11):
        gx, _ = to_pixel(X_MIN + i * (X_MAX - X_MIN) / 10, 0.0)
        canvas.rect(round(gx), TOP, round(gx) + 1, BOTTOM, GRID)
    for i in range(12):
        _, gy = to_pixel(0.0, Y_MIN + i * 0.1)
        canvas.rect(LEFT, round(gy), RIGHT, round(gy) + 1, GRID)
    canvas.rect(LEFT - 2, TOP, LEFT, BOTTOM + 2, AXIS)
    canvas.rect(LEFT - 2, BOTTOM, RIGHT, BOTTOM + 2, AXIS)
    for i in range(11):
        gx, _ = to_pixel(X_MIN + i * (X_MAX - X_MIN) / 10, 0.0)
        canvas.rect(round(gx) - 1, BOTTOM + 2, round(gx) + 1, BOTTOM + 9, AXIS)
    for i in range(12):
        _, gy = to_pixel(0.0, Y_MIN + i * 0.1)
        canvas.rect(LEFT - 9, round(gy) - 1, LEFT - 2, round(gy) + 1, AXIS)

    # Confidence band and fitted curve.
    curve = [to_pixel(X_MIN + i * (X_MAX - X_MIN) / 400, model(X_MIN + i * (X_MAX - X_MIN) / 400))
             for i in range(401)]
    canvas.polyline(curve, 9.0, BAND)
    canvas.polyline(curve, 2.2, CURVE)

    # Data points with deterministic noise.
    state = 12345
    for i in range(24):
        state = (1103515245 * state + 12345) % 2**31
        noise = (state / 2**31 - 0.5) * 0.12
        x = 0.2 + i * 9.6 / 23
        px, py = to_pixel(x, model(x) + noise)
        canvas.disc(px, py, 7.5, POINT_EDGE)
        canvas.disc(px, py, 5.5, POINT_FILL)

    with open(OUT, "wb") as f:
        f.write(canvas.png())


if __name__ == "__main__":
    main()
