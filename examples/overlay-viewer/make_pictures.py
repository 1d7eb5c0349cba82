#!/usr/bin/env python3
"""Draws the viewer's two pictures and writes ViewerForm.dfm from ViewerForm.dfm.in.

Each {@TJPEGImage name@} in the template becomes the picture's bytes in the
text form format's binary block: the class name as a short string, the JFIF
stream's length (32-bit little-endian) and the stream, as hex, 32 bytes a
line. Needs Pillow (Debian: python3-pil); writes the same bytes on every run.

    python3 examples/overlay-viewer/make_pictures.py
"""
import io
import math
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = (248, 176)   # the controls' size in the layout


def picture(corner_a, corner_b, rings):
    """A diagonal blend between two colours with soft concentric rings."""
    w, h = SIZE
    img = Image.new("RGB", SIZE)
    px = img.load()
    cx, cy = w * 0.7, h * 0.35
    for y in range(h):
        for x in range(w):
            t = (x / (w - 1) + y / (h - 1)) / 2
            ring = 0.5 + 0.5 * math.cos(math.hypot(x - cx, y - cy) / rings)
            px[x, y] = tuple(int(round((a + (b - a) * t) * (0.75 + 0.25 * ring))) for a, b in zip(corner_a, corner_b))
    return img


def jpeg(img):
    out = io.BytesIO()
    img.save(out, "JPEG", quality=90, subsampling=0, progressive=False, optimize=False)
    return out.getvalue()


def block(kind, data, indent):
    data = bytes([len(kind)]) + kind.encode("ascii") + len(data).to_bytes(4, "little") + data
    text = data.hex().upper()
    pad = " " * indent
    return "\n" + "\n".join(pad + text[i:i + 64] for i in range(0, len(text), 64))


def main():
    pictures = {
        "NotesPicture.jpg": picture((250, 200, 60), (200, 40, 90), 9.0),
        "TablePicture.jpg": picture((40, 170, 220), (30, 60, 140), 12.0),
    }
    blobs = {}
    for name, img in pictures.items():
        blobs[name] = jpeg(img)
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(blobs[name])
    with open(os.path.join(HERE, "ViewerForm.dfm.in"), encoding="ascii") as f:
        template = f.read()
    out = []
    for line in template.split("\n"):
        start = line.find("{@")
        if start >= 0:
            end = line.index("@}", start)
            kind, name = line[start + 2:end].split()
            indent = len(line) - len(line.lstrip(" ")) + 2
            line = line[:start + 1] + block(kind, blobs[name], indent) + line[end + 1:]
        out.append(line)
    with open(os.path.join(HERE, "ViewerForm.dfm"), "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out))
    print("pictures and ViewerForm.dfm written to " + HERE)


if __name__ == "__main__":
    main()
