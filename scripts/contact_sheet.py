#!/usr/bin/env python3
"""Lays PNG screenshots side by side into one contact sheet PNG, with only the standard library.

contact_sheet.py OUT.png COLUMNS SCALE IN1.png IN2.png ...  (SCALE divides each picture's size)
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    i, width, height, idat = 8, 0, 0, b""
    while i < len(data):
        n = struct.unpack(">I", data[i:i + 4])[0]
        kind, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                raise ValueError(path + ": expected 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        i += 12 + n
    raw = zlib.decompress(idat)
    stride, out, prev, p = width * 4, bytearray(), bytearray(width * 4), 0
    for _ in range(height):
        kind = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return width, height, out


def write_png(path, width, height, rgba):
    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def main():
    out, columns, scale, inputs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    pictures = [read_png(p) for p in inputs]
    gap = 8
    cell_w = max(w for w, _, _ in pictures) // scale
    cell_h = max(h for _, h, _ in pictures) // scale
    rows = (len(pictures) + columns - 1) // columns
    width, height = columns * (cell_w + gap) + gap, rows * (cell_h + gap) + gap
    sheet = bytearray([40, 32, 48, 255] * (width * height))
    for n, (w, h, px) in enumerate(pictures):
        ox, oy = gap + (n % columns) * (cell_w + gap), gap + (n // columns) * (cell_h + gap)
        for y in range(h // scale):
            src = (y * scale) * w * 4
            dst = ((oy + y) * width + ox) * 4
            for x in range(w // scale):
                s = src + x * scale * 4
                sheet[dst + x * 4:dst + x * 4 + 3] = px[s:s + 3]
    write_png(out, width, height, sheet)


if __name__ == "__main__":
    main()
