#!/usr/bin/env python3
"""Draws the pictures of Pictavo.dll.

    make_pictures.py OUTPUT_FOLDER

writes into OUTPUT_FOLDER:
  pictavo.ico      icon 107: 16x16, 32x32, 48x48 and 64x64 images, 32-bit with
                   alpha (the dialogs' icon at 96, 144 and 192 DPI)
  finish_ltr.bmp   bitmap 1008: background of the finish dialog (dialog 104)
  finish_rtl.bmp   bitmap 112: the same picture mirrored left to right, for
                   right-to-left languages whose dialogs are mirrored
  finish_points.h  for the tests: a few points of bitmap 1008 by what they
                   show, with the colour the bitmap holds there

Only the standard library is used, and the output is the same on every run.

The background covers the area of dialog 104 above its separator line: the
dialog is 333 dialog units wide and the separator lies at y = 192 units. The
dialog font, 8-point MS Sans Serif, has base units of 6 x 13 pixels at 96 DPI,
so one unit is 6/4 pixels across and 13/8 pixels down:
    width  = MulDiv(333, 6, 4) = 500 pixels
    height = MulDiv(192, 13, 8) = 312 pixels
The dialog texts start at x = 118 units (177 pixels) and are drawn transparently
in the default dark colour, so the picture keeps a coloured band on the left
and stays light under the texts.

The two backgrounds are stored as 8-bit bitmaps with one table of at most 256
colours, run-length encoded (BI_RLE8). The picture is gradients and a few
shapes: its rows are runs of one colour, and each bitmap takes some 19 KB
instead of 468 KB of 24-bit pixels. The colours are picked from the drawing
(median cut) and every pixel takes the nearest of them: 94 % of the pixels
keep their colour, 5.6 % lie one level off in a channel, and the few others,
on the edges of the phone and the rings, up to six. The drawing is not
dithered, since a dither would break the runs; with its gradients exact to a
level it shows no bands.

Every Windows that Setup supports (2000 SP4, XP and later) reads such a bitmap
resource through the calls the dialogs and tests make:
  - LoadBitmapW, and LoadImageW without LR_CREATEDIBSECTION, make a bitmap
    compatible with the screen and copy the resource's pixels into it through
    GDI's DIB functions (SetDIBits, StretchDIBits), which decode BI_RLE8 and
    BI_RLE4;
  - LoadImageW with LR_CREATEDIBSECTION (PictureLibrary) cannot keep the
    pixels compressed, since a DIB section never is: it makes an uncompressed
    8-bit DIB section of the same size and colour table and decodes the
    pixels into it the same way.
tests/resources/pictavo_test.cpp loads both bitmaps each of these ways, from
the library mapped as an image resource and as a data file alone.
The bitmaps keep to what every reader of compressed bitmaps expects: rows
bottom-up (a compressed bitmap cannot be top-down), biSizeImage the size of the
compressed pixels, biClrUsed the number of colours in the table (readers that
find 0 there read a full table of 256), no colour twice in the table
(LoadImage on Windows NT maps a repeated colour onto its first entry), no run
across the end of a row, an end-of-line code after every row but the last and
an end-of-bitmap code after it.
"""

import math
import os
import struct
import sys


def mul_div(value, numerator, denominator):
    """Win32 MulDiv for non-negative values: rounds halves away from zero."""
    return (value * numerator * 2 + denominator) // (denominator * 2)


DIALOG_WIDTH_DLU = 333
SEPARATOR_Y_DLU = 192
BASE_UNIT_X, BASE_UNIT_Y = 6, 13
TEXT_LEFT_DLU = 118

WIDTH = mul_div(DIALOG_WIDTH_DLU, BASE_UNIT_X, 4)
HEIGHT = mul_div(SEPARATOR_Y_DLU, BASE_UNIT_Y, 8)
TEXT_LEFT = mul_div(TEXT_LEFT_DLU, BASE_UNIT_X, 4)
BAND_WIDTH = TEXT_LEFT - 13  # a margin between the band and the texts

# Centre of the ripples and of the phone in the band.
PHONE_X, PHONE_Y = BAND_WIDTH / 2, HEIGHT * 0.56
# The faint arc in the lower right of the paper.
ARC_X, ARC_Y, ARC_RADIUS = WIDTH + 40, HEIGHT + 70, 230

# Palette: a calm blue fading into teal, and near-white for the text area.
DEEP_BLUE = (24, 62, 112)
TEAL = (34, 132, 140)
PAPER_TOP = (255, 255, 255)
PAPER_BOTTOM = (232, 240, 246)
WHITE = (255, 255, 255)

MAX_COLOURS = 256


def clamp(value, low=0.0, high=1.0):
    return max(low, min(high, value))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(edge0, edge1, x):
    t = clamp((x - edge0) / (edge1 - edge0))
    return t * t * (3 - 2 * t)


def coverage(distance):
    """Share of a pixel covered by a shape whose signed distance is given."""
    return clamp(0.5 - distance)


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_ring(x, y, cx, cy, r, thickness):
    return abs(sd_circle(x, y, cx, cy, r)) - thickness / 2


def sd_round_rect(x, y, cx, cy, half_w, half_h, radius):
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def sd_polygon(x, y, points):
    """Signed distance to a simple polygon (negative inside)."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def to_bytes(colour):
    return tuple(int(clamp(round(c), 0, 255)) for c in colour)


# ---------------------------------------------------------------- background

def background_pixel(x, y):
    px, py = x + 0.5, y + 0.5

    # Light paper under the texts, slightly cooler towards the bottom.
    colour = mix(PAPER_TOP, PAPER_BOTTOM, py / HEIGHT)
    # A faint wide arc in the lower right echoes the motif of the band.
    arc = coverage(sd_ring(px, py, ARC_X, ARC_Y, ARC_RADIUS, 22))
    colour = mix(colour, (214, 229, 238), 0.3 * arc)

    # Soft shadow to the right of the band.
    shadow = 1 - smoothstep(BAND_WIDTH, BAND_WIDTH + 8, px)
    colour = mix(colour, (205, 216, 226), 0.5 * shadow)

    band = coverage(px - BAND_WIDTH)
    if band > 0:
        t = py / HEIGHT
        band_colour = mix(DEEP_BLUE, TEAL, smoothstep(0.0, 1.0, 0.85 * t + 0.15 * px / BAND_WIDTH))

        # Ripples spreading from a phone: connecting a device to the computer.
        cx, cy = PHONE_X, PHONE_Y
        for radius, strength in ((34, 0.30), (52, 0.22), (70, 0.15), (88, 0.09)):
            ring = coverage(sd_ring(px, py, cx, cy, radius, 3.0))
            # only the upper half of each ring, fading towards its ends
            fade = smoothstep(cy + 4, cy - 30, py)
            band_colour = mix(band_colour, WHITE, strength * ring * fade)

        phone = coverage(sd_round_rect(px, py, cx, cy + 8, 13, 22, 5))
        screen = coverage(sd_round_rect(px, py, cx, cy + 5, 9.5, 14, 2))
        button = coverage(sd_circle(px, py, cx, cy + 24.5, 2.2))
        band_colour = mix(band_colour, WHITE, 0.92 * phone)
        band_colour = mix(band_colour, mix(TEAL, DEEP_BLUE, 0.35), 0.9 * screen)
        band_colour = mix(band_colour, mix(TEAL, WHITE, 0.4), 0.8 * button)

        # A thin light edge where the band meets the paper.
        edge = coverage(abs(px - (BAND_WIDTH - 1.5)) - 0.75)
        band_colour = mix(band_colour, (120, 190, 200), 0.6 * edge)
        colour = mix(colour, band_colour, band)

    return to_bytes(colour)


def draw_background():
    """Rows of (r, g, b) tuples, top row first."""
    return [[background_pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]


# ------------------------------------------------------------------ colours

def channel_range(box, channel):
    values = [colour[channel] for colour, _ in box]
    return max(values) - min(values)


def spread(box):
    """Sum over the pixels of a box of their squared distance to its mean colour."""
    total = sum(count for _, count in box)
    result = 0.0
    for channel in range(3):
        mean = sum(colour[channel] * count for colour, count in box) / total
        result += sum(count * (colour[channel] - mean) ** 2 for colour, count in box)
    return result


def median_cut(counts, limit):
    """Splits the drawn colours (colour -> pixel count) into at most `limit`
    boxes: each time the box with the largest spread is cut across its widest
    channel, where it holds half of its pixels on either side. Going by pixels
    rather than by width gives the large gradients steps of one level and
    leaves the larger errors to a few pixels on the edges of small shapes."""
    boxes = [sorted(counts.items())]
    spreads = [spread(boxes[0])]
    while len(boxes) < limit:
        i = max(range(len(boxes)), key=lambda b: spreads[b])
        if spreads[i] == 0:
            break  # every box holds one colour
        channel = max(range(3), key=lambda ch: channel_range(boxes[i], ch))
        box = sorted(boxes[i], key=lambda entry: (entry[0][channel], entry[0]))
        half = sum(count for _, count in box) / 2
        seen = 0
        cut = 1
        for cut, (_, count) in enumerate(box[:-1], start=1):
            seen += count
            if seen >= half:
                break
        halves = [box[:cut], box[cut:]]
        boxes[i:i + 1] = halves
        spreads[i:i + 1] = [spread(half_box) for half_box in halves]
    return boxes


def box_mean(box):
    total = sum(count for _, count in box)
    return to_bytes(tuple(sum(colour[ch] * count for colour, count in box) / total for ch in range(3)))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def reduce_colours(rows):
    """The colour table (distinct colours, sorted) and the rows as indexes into it."""
    counts = {}
    for row in rows:
        for colour in row:
            counts[colour] = counts.get(colour, 0) + 1
    table = sorted({box_mean(box) for box in median_cut(counts, MAX_COLOURS)})
    nearest = {colour: min(range(len(table)), key=lambda i: distance(colour, table[i])) for colour in counts}
    return table, [[nearest[colour] for colour in row] for row in rows]


# ---------------------------------------------------------------- RLE8 bitmap

def runs_of(row):
    """[index, length] runs of one row, none longer than 255 pixels."""
    runs = []
    for index in row:
        if runs and runs[-1][0] == index and runs[-1][1] < 255:
            runs[-1][1] += 1
        else:
            runs.append([index, 1])
    return runs


def encode_row(row):
    """RLE8 codes of one row: a run of two or more pixels as (count, index);
    three or more single pixels in a row as one absolute block (0, count,
    indexes, padded to an even length), which is shorter than their runs."""
    out = bytearray()
    singles = []

    def flush_singles():
        while singles:
            block = singles[:255]
            del singles[:255]
            if len(block) < 3:
                for index in block:
                    out.extend((1, index))
            else:
                out.extend((0, len(block)))
                out.extend(block)
                if len(block) % 2:
                    out.append(0)

    for index, length in runs_of(row):
        if length == 1:
            singles.append(index)
        else:
            flush_singles()
            out.extend((length, index))
    flush_singles()
    return out


def rle8_bytes(rows):
    """Compressed pixels of the rows, stored bottom-up."""
    lines = [encode_row(row) for row in reversed(rows)]
    return b"\x00\x00".join(bytes(line) for line in lines) + b"\x00\x01"


def rle8_bmp_bytes(table, rows):
    """8-bit BI_RLE8 BMP file."""
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    pixels = rle8_bytes(rows)
    BI_RLE8 = 1
    info = struct.pack("<IiiHHIIiiII", 40, len(rows[0]), len(rows), 1, 8, BI_RLE8, len(pixels), 3780, 3780,
                       len(table), 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + colours + pixels


# ------------------------------------------------------------- test points

def finish_points():
    """(what, x, y): points of the left-to-right picture that the tests read,
    each inside a shape rather than on its edge, and all in the left or right
    part of the picture, so that the mirror image differs at every point."""
    cx, cy = int(PHONE_X), int(PHONE_Y)
    arc_y = HEIGHT - 20
    arc_x = int(ARC_X - math.sqrt(ARC_RADIUS ** 2 - (ARC_Y - arc_y) ** 2))
    return [
        ("band, top left", 4, 3),
        ("band, bottom left", 6, HEIGHT - 4),
        ("ripple, inner ring", cx, cy - 34),
        ("phone frame", cx - 11, cy + 8),
        ("phone screen", cx + 3, cy + 5),
        ("phone button", cx, cy + 24),
        ("light edge of the band", BAND_WIDTH - 2, 40),
        ("shadow beside the band", BAND_WIDTH + 2, HEIGHT // 2),
        ("paper, top right", WIDTH - 3, 2),
        ("arc in the paper", arc_x, arc_y),
        ("paper, bottom right", WIDTH - 2, HEIGHT - 2),
    ]


def points_header(table, rows):
    lines = [
        "// Generated by make_pictures.py: points of the finish dialog picture (bitmap 1008) and",
        "// the colour (0xRRGGBB) the bitmap holds at each. Bitmap 112, its mirror image, holds",
        "// them at x' = kWidth - 1 - x.",
        "#pragma once",
        "",
        "namespace finish_picture {",
        "",
        "inline constexpr int kWidth = %d;" % len(rows[0]),
        "inline constexpr int kHeight = %d;" % len(rows),
        "",
        "struct Point {",
        "    const char* what;",
        "    int x;",
        "    int y;",
        "    unsigned long rgb;",
        "};",
        "",
        "inline constexpr Point kPoints[] = {",
    ]
    for what, x, y in finish_points():
        r, g, b = table[rows[y][x]]
        lines.append('    {"%s", %d, %d, 0x%02X%02X%02Xul},' % (what, x, y, r, g, b))
    lines += ["};", "", "}  // namespace finish_picture", ""]
    return "\n".join(lines).encode("ascii")


# ---------------------------------------------------------------------- icon

def icon_pixel(size, x, y):
    """(r, g, b, a) of one icon pixel, supersampled 4 x 4."""
    s = size / 32.0  # the icon is designed on a 32 x 32 grid
    arrow = [(16, 24.5), (7.5, 15.5), (12.5, 15.5), (12.5, 6), (19.5, 6), (19.5, 15.5), (24.5, 15.5)]
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(4):
        for sx in range(4):
            gx = (x + (sx + 0.5) / 4) / s
            gy = (y + (sy + 0.5) / 4) / s
            if sd_round_rect(gx, gy, 16, 16, 15, 15, 6) > 0:
                continue
            colour = mix(DEEP_BLUE, TEAL, clamp((gx + gy) / 64))
            if sd_polygon(gx, gy, arrow) < 0 or sd_round_rect(gx, gy, 16, 27, 9.5, 1.5, 1.5) < 0:
                colour = WHITE
            for i in range(3):
                acc[i] += colour[i]
            acc[3] += 1
    if acc[3] == 0:
        return (0, 0, 0, 0)
    rgb = tuple(int(round(c / acc[3])) for c in acc[:3])
    return rgb + (int(round(255 * acc[3] / 16)),)


def icon_image(size):
    """ICO directory image: BITMAPINFOHEADER, BGRA pixels and AND mask, bottom-up."""
    rows = [[icon_pixel(size, x, y) for x in range(size)] for y in range(size)]
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + pixels + mask


def ico_bytes(sizes):
    images = [icon_image(size) for size in sizes]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_pictures.py OUTPUT_FOLDER\n")
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    table, rows = reduce_colours(draw_background())
    write(folder, "finish_ltr.bmp", rle8_bmp_bytes(table, rows))
    write(folder, "finish_rtl.bmp", rle8_bmp_bytes(table, [list(reversed(row)) for row in rows]))
    write(folder, "finish_points.h", points_header(table, rows))
    write(folder, "pictavo.ico", ico_bytes([16, 32, 48, 64]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
