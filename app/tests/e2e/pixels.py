"""Pixel checks of the end-to-end tests' screenshots, read through ImageMagick's raw RGB output.

    pixels.py buttons <shot.png>          the centres of the design toolbar's twelve buttons, one "x y" a line
    pixels.py coloured <shot.png> x y r   how many pixels of the square of half side r at (x, y) are not
                                          white, grey or black (the canvas draws its symbols in colour)
    pixels.py marked <shot.png> x y r     how many pixels of that square are not white
    pixels.py drawn <shot.png>            the percentage of the picture that differs from its commonest
                                          colour (a window that drew nothing is near 0)
"""
import collections
import subprocess
import sys


def read(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = map(int, size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return width, height, raw


def pixel(image, x, y):
    width, _, raw = image
    k = 3 * (y * width + x)
    return raw[k], raw[k + 1], raw[k + 2]


def text_lines(image, left, right):
    """Rows of dark pixels in the strip, grouped into lines of text: (top, bottom) pairs."""
    _, height, _ = image
    lines, start = [], None
    for y in range(height):
        dark = any(max(pixel(image, x, y)) < 90 for x in range(left, right))
        if dark and start is None:
            start = y
        elif not dark and start is not None:
            lines.append((start, y - 1))
            start = None
    return lines


def buttons(path):
    image = read(path)
    # The design toolbar's captions are the text lines at the window's left edge between the menu bar
    # and the standard toolbar above them and the status bar's state below them.
    lines = [line for line in text_lines(image, 4, 70) if line[1] - line[0] >= 4]  # not the frames
    if len(lines) != 15:
        sys.exit(f"expected 15 text lines at the left edge (menu, toolbar, 12 buttons, status), found {lines}")
    for top, bottom in lines[2:14]:
        print(37, (top + bottom) // 2)


def count(path, x, y, r, test):
    image = read(path)
    print(sum(1 for yy in range(y - r, y + r + 1) for xx in range(x - r, x + r + 1)
              if test(pixel(image, xx, yy))))


def drawn(path):
    width, height, raw = read(path)
    colours = collections.Counter(raw[k:k + 3] for k in range(0, len(raw), 3))
    print(100 * (width * height - colours.most_common(1)[0][1]) // (width * height))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "buttons":
        buttons(sys.argv[2])
    elif command == "coloured":
        count(sys.argv[2], *map(int, sys.argv[3:6]), lambda rgb: max(rgb) - min(rgb) > 60)
    elif command == "drawn":
        drawn(sys.argv[2])
    elif command == "marked":
        count(sys.argv[2], *map(int, sys.argv[3:6]), lambda rgb: min(rgb) < 200)
    else:
        sys.exit(__doc__)
