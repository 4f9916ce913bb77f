#!/usr/bin/env python3
"""The batch peer on ReportLab (Debian's python3-reportlab): COUNT one-page
sheets of the peer workload, one document and one file each, numbered from
FIRST, uncompressed, the two JPEGs embedded as they are:
    reportlab_batch.py LAYOUT_H IMG_DIR FOLDER FIRST COUNT
The labels, rectangles and pictures are read from bench-peers/layout.h, so
that the page is the libharu peer's."""
import os
import re
import sys

from reportlab import rl_config
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas

layout_h, img_dir, folder, first, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
source = open(layout_h, encoding="utf-8").read()


def number(text):
    """A coordinate of layout.h: a number, L, R or ROW(i)."""
    text = text.strip()
    m = re.fullmatch(r"ROW\((\d+)\)", text)
    if m:
        return 895.0 - 24.0 * int(m.group(1))
    return {"L": 50.0, "R": 590.0}.get(text) or float(text)


labels_block = source[source.index("LABELS[NLABELS] = {"):source.index("};", source.index("LABELS[NLABELS]"))]
labels = [(text, number(x), number(y), bold == "1", right == "1")
          for text, x, y, bold, right in re.findall(r'\{"((?:[^"\\]|\\.)*)",\s*([^,]+),\s*([^,]+),\s*(\d),\s*(\d)\}',
                                                    labels_block)]
labels[-1] = ("Page 1 / 1",) + labels[-1][1:]
rects_block = source[source.index("RECTS[3] = {"):]
rects = [tuple(float(v) for v in m) for m in
         re.findall(r"\{([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+)\}", rects_block)[:3]]
images = [(os.path.join(img_dir, name), float(x), float(y), float(w), float(h)) for name, x, y, w, h in
          re.findall(r'IMG_DIR "([^"]+)", \d+, \d+, ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+)\}', source)]
# Binary streams, so that each JPEG is copied verbatim (not in ASCII85).
rl_config.useA85 = 0
assert len(labels) == 40 and len(rects) == 3 and len(images) == 2, "layout.h not understood"

for n in range(first, first + count):
    c = canvas.Canvas(os.path.join(folder, f"sheet-{n:06d}.pdf"), pagesize=(794, 1129), pageCompression=0)
    for x, y, w, h, r, g, b in rects:
        c.setFillColorRGB(r, g, b)
        c.rect(x, y, w, h, stroke=0, fill=1)
    for path, x, y, w, h in images:
        c.drawImage(path, x, y, w, h)
    c.setFillColorRGB(0, 0, 0)
    for text, x, y, bold, right in labels:
        font = "Helvetica-Bold" if bold else "Helvetica"
        c.setFont(font, 16)
        if right:
            x -= stringWidth(text, font, 16)
        c.drawString(x, y, text)
    c.showPage()
    c.save()
