#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tells whether two PNG images of one size are the same drawing: equal but for the anti-aliasing
of the renderer that made them. Two versions of librsvg draw the same SVG with edge pixels a few
levels apart; a change of the drawing (a shape moved, a colour changed) changes pixels by more,
or changes many of them. Pixels are compared as they show, colour weighed by opacity, so that
the colour of a transparent pixel does not count.

Usage: same-drawing.py EXPECTED.png ACTUAL.png
Exit status 0 when they are the same drawing, 1 when not (saying why). Needs netpbm (pngtopam).
"""
import subprocess
import sys

# Anti-aliasing moves edge pixels by a level or two, a few of them by more: librsvg 2.54 and 2.60
# draw 11 of the 256 pixels of the 16 px icon differently, 10 by one or two levels, one by five.
# The most a channel of one pixel may differ (of 255); the most pixels that may differ at all, and
# by more than two levels (fractions of the image).
MAX_CHANNEL_DIFFERENCE = 8
MAX_DIFFERING_FRACTION = 1 / 8
MAX_FAR_FRACTION = 1 / 64
FAR = 2


def pixels(path):
    """(width, height, [(r, g, b, a) as shown, premultiplied]) of a PNG image."""
    pam = subprocess.run(["pngtopam", "-alphapam", path], capture_output=True, check=True).stdout
    header, _, body = pam.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    width, height = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
    depth, maxval = int(fields[b"DEPTH"]), int(fields[b"MAXVAL"])
    if depth != 4 or maxval != 255:
        raise ValueError(f"{path}: not an 8-bit RGBA image (depth {depth}, maxval {maxval})")
    shown = []
    for i in range(0, width * height * 4, 4):
        r, g, b, a = body[i : i + 4]
        shown.append((r * a / 255, g * a / 255, b * a / 255, a))
    return width, height, shown


def main(expected_path, actual_path):
    width, height, expected = pixels(expected_path)
    actual_width, actual_height, actual = pixels(actual_path)
    if (width, height) != (actual_width, actual_height):
        print(f"{actual_path} is {actual_width}x{actual_height}, not {width}x{height}")
        return 1
    differences = [max(abs(e - a) for e, a in zip(p, q)) for p, q in zip(expected, actual)]
    differing = sum(1 for d in differences if d >= 0.5)
    far = sum(1 for d in differences if d > FAR + 0.5)
    largest = max(differences)
    summary = (f"{differing} of {width * height} pixels differ, {far} of them by more than "
               f"{FAR}/255, by up to {largest:.0f}/255")
    if largest > MAX_CHANNEL_DIFFERENCE + 0.5:
        print(f"not the same drawing: {summary} (anti-aliasing moves a pixel by up to "
              f"{MAX_CHANNEL_DIFFERENCE}/255)")
        return 1
    if differing > MAX_DIFFERING_FRACTION * width * height:
        print(f"not the same drawing: {summary} (anti-aliasing moves at most "
              f"{MAX_DIFFERING_FRACTION:.1%} of them)")
        return 1
    if far > MAX_FAR_FRACTION * width * height:
        print(f"not the same drawing: {summary} (anti-aliasing moves at most "
              f"{MAX_FAR_FRACTION:.1%} of them by more than {FAR}/255)")
        return 1
    if differing:
        print(f"the same drawing, anti-aliased differently: {summary}")
    else:
        print("the same pixels")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
