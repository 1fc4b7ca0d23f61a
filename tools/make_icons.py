#!/usr/bin/env python3
"""Regenerates the application icon: resources/icons/*.png and resources/mirta.ico.

Standard library only, so regeneration needs nothing beyond a Python 3 interpreter.
Shapes are described as signed distance functions and rasterised with analytic
coverage, which gives clean antialiasing at every size without supersampling.
The output is byte-for-byte deterministic, so rerunning the script leaves git clean.
"""

import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICON_DIR = os.path.join(ROOT, "resources", "icons")
ICO_PATH = os.path.join(ROOT, "resources", "mirta.ico")

# 256 is the largest size Windows shell views ask for; the rest cover the usual
# small-icon, title-bar and high-DPI steps so Qt rarely has to scale.
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)

BLUE = (0, 170, 255)
BACKGROUND = (24, 34, 48)

# Geometry in unit coordinates (0..1, y pointing down).
TIP = (0.5, 0.34)


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def sd_round_rect(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - half_width


def sd_side_arcs(px, py, cx, cy, radius, half_width, half_angle):
    """Two mirrored arcs left and right of the centre, with round caps."""
    x = abs(px - cx)  # mirror: both sides share one evaluation
    y = py - cy
    if math.atan2(abs(y), x) <= half_angle:
        return abs(math.hypot(x, y) - radius) - half_width
    ex = radius * math.cos(half_angle)
    ey = radius * math.sin(half_angle) * (1.0 if y >= 0 else -1.0)
    return math.hypot(x - ex, y - ey) - half_width


def render(size):
    """Returns rows of (r, g, b, a) tuples for a square icon of `size` pixels."""
    px_unit = 1.0 / size
    # Strokes thinner than about a pixel vanish into grey at 16 px; keep them legible.
    def stroke(w):
        return max(w, 1.25 * px_unit) / 2.0

    small = size < 24
    wave_w = stroke(0.065 if small else 0.05)
    waves = (0.17, 0.29) if not small else (0.20,)
    mast_w = stroke(0.06)
    rows = []
    for j in range(size):
        row = []
        py = (j + 0.5) * px_unit
        for i in range(size):
            px = (i + 0.5) * px_unit

            d_bg = sd_round_rect(px, py, 0.5, 0.5, 0.47, 0.47, 0.19)
            a_bg = clamp01(0.5 - d_bg / px_unit)
            if a_bg <= 0.0:
                row.append((0, 0, 0, 0))
                continue

            d = sd_round_rect(px, py, 0.5, 0.74, 0.23, 0.095, 0.045)  # module body
            d = min(d, sd_segment(px, py, 0.5, 0.38, 0.5, 0.66, mast_w))
            d = min(d, sd_circle(px, py, TIP[0], TIP[1], 0.055 if not small else 0.07))
            for r in waves:
                d = min(d, sd_side_arcs(px, py, TIP[0], TIP[1], r, wave_w, math.radians(42)))
            a_fg = clamp01(0.5 - d / px_unit)

            if not small:
                # Status LEDs punched out of the module body, read as a radio board.
                d_led = min(sd_circle(px, py, 0.38, 0.74, 0.03),
                            sd_circle(px, py, 0.50, 0.74, 0.03))
                a_fg *= 1.0 - clamp01(0.5 - d_led / px_unit)

            rgb = tuple(BACKGROUND[k] * (1.0 - a_fg) + BLUE[k] * a_fg for k in range(3))
            row.append(tuple(int(round(c)) for c in rgb) + (int(round(a_bg * 255)),))
        rows.append(row)
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(size, color_type, raw_rows, palette=None, alpha=None):
    raw = b"".join(b"\x00" + r for r in raw_rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, color_type, 0, 0, 0))
    if palette is not None:
        out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
        # Trailing opaque entries may be omitted from tRNS; keep it short.
        while alpha and alpha[-1] == 255:
            alpha = alpha[:-1]
        if alpha:
            out += png_chunk(b"tRNS", bytes(alpha))
    out += png_chunk(b"IDAT", zlib.compress(raw, 9))
    out += png_chunk(b"IEND", b"")
    return out


def png_rgba(size, pixels):
    rows = [b"".join(bytes(p) for p in row) for row in pixels]
    return encode_png(size, 6, rows)


def png_indexed(size, pixels):
    """8-bit palette variant; precision is dropped until the colours fit 256 entries."""
    for shift in range(0, 8):
        def q(p):
            if p[3] == 0:
                return (0, 0, 0, 0)
            m = (0xFF >> shift) << shift
            # Re-centre the truncated value so the palette does not drift darker.
            half = (1 << shift) >> 1
            return tuple(min(255, (c & m) + half) for c in p)
        quantised = [[q(p) for p in row] for row in pixels]
        colours = sorted({p for row in quantised for p in row}, key=lambda c: (c[3], c))
        if len(colours) <= 256:
            break
    index = {c: n for n, c in enumerate(colours)}
    rows = [bytes(index[p] for p in row) for row in quantised]
    return encode_png(size, 3, rows, palette=[c[:3] for c in colours],
                      alpha=[c[3] for c in colours])


def write_ico(path, images):
    """ICO with PNG-compressed entries, which Windows Vista and later read directly."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    blobs = b""
    for size, bpp, data in images:
        dim = 0 if size >= 256 else size  # 0 means 256 in the directory entry
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, bpp, len(data), offset)
        blobs += data
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + entries + blobs)


def main():
    os.makedirs(ICON_DIR, exist_ok=True)
    images = []
    for size in SIZES:
        pixels = render(size)
        for suffix, bpp, data in (("rgba", 32, png_rgba(size, pixels)),
                                  ("indexed", 8, png_indexed(size, pixels))):
            name = "mirta-%dx%d-%s.png" % (size, size, suffix)
            with open(os.path.join(ICON_DIR, name), "wb") as f:
                f.write(data)
            images.append((size, bpp, data))
            print("wrote", os.path.relpath(os.path.join(ICON_DIR, name), ROOT), len(data), "bytes")
    write_ico(ICO_PATH, images)
    print("wrote", os.path.relpath(ICO_PATH, ROOT), "with", len(images), "images")


if __name__ == "__main__":
    main()
