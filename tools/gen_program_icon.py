#!/usr/bin/env python3
"""Draws the program's icon: a fitted curve through data points on a blue tile, as a scalable picture.

Writes shell/resources/kurvex.svg (view box 256 x 256) with the standard library only. Run from the repository
root: python3 tools/gen_program_icon.py

The picture is made to stay readable down to 16 x 16 pixels: a thick curve, few large points and no text. The
curve is the logistic growth curve of the start-up screen (its `model`) on 0 <= x <= 10, and the seven points
lie on it with fixed offsets, so that the file is the same on every run.
"""

from gen_splash_image import model

OUT = "shell/resources/kurvex.svg"

SIZE = 256
TILE_TOP = "#3f86d6"
TILE_BOTTOM = "#1d4f91"
GRID = "#ffffff"
AXIS = "#ffffff"
CURVE = "#ff8a3d"
POINT_FILL = "#ffffff"
POINT_EDGE = "#16407a"

# Plot area inside the tile, in view-box units, and the data window it shows.
LEFT, RIGHT, TOP, BOTTOM = 48, 224, 36, 204
X_MIN, X_MAX, Y_MIN, Y_MAX = 0.0, 10.0, 0.0, 1.1

# Points: x and the offset from the curve in data units.
POINTS = [(0.8, 0.05), (2.4, 0.06), (3.9, 0.08), (5.0, -0.08), (6.3, 0.06), (7.8, -0.06), (9.3, 0.03)]


def to_view(x, y):
    vx = LEFT + (x - X_MIN) / (X_MAX - X_MIN) * (RIGHT - LEFT)
    vy = BOTTOM - (y - Y_MIN) / (Y_MAX - Y_MIN) * (BOTTOM - TOP)
    return vx, vy


def number(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def curve_path():
    steps = 64
    points = [to_view(X_MIN + i * (X_MAX - X_MIN) / steps, model(X_MIN + i * (X_MAX - X_MIN) / steps))
              for i in range(steps + 1)]
    head, *rest = points
    return f"M{number(head[0])},{number(head[1])} " + " ".join(f"L{number(x)},{number(y)}" for x, y in rest)


def svg():
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">',
        "  <defs>",
        '    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">',
        f'      <stop offset="0" stop-color="{TILE_TOP}"/>',
        f'      <stop offset="1" stop-color="{TILE_BOTTOM}"/>',
        "    </linearGradient>",
        "  </defs>",
        f'  <rect x="8" y="8" width="{SIZE - 16}" height="{SIZE - 16}" rx="44" fill="url(#tile)"/>',
    ]
    # Three faint grid lines each way.
    for i in range(1, 4):
        gx = LEFT + i * (RIGHT - LEFT) / 4
        gy = BOTTOM - i * (BOTTOM - TOP) / 4
        lines.append(f'  <path d="M{number(gx)},{TOP} V{BOTTOM} M{LEFT},{number(gy)} H{RIGHT}" '
                     f'stroke="{GRID}" stroke-opacity="0.22" stroke-width="3" fill="none"/>')
    lines.append(f'  <path d="M{LEFT},{TOP - 6} V{BOTTOM} H{RIGHT + 6}" stroke="{AXIS}" stroke-width="10" '
                 'stroke-linecap="round" stroke-linejoin="round" fill="none"/>')
    lines.append(f'  <path d="{curve_path()}" stroke="{CURVE}" stroke-width="14" stroke-linecap="round" '
                 'stroke-linejoin="round" fill="none"/>')
    for x, offset in POINTS:
        px, py = to_view(x, model(x) + offset)
        lines.append(f'  <circle cx="{number(px)}" cy="{number(py)}" r="11" fill="{POINT_FILL}" '
                     f'stroke="{POINT_EDGE}" stroke-width="4"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
