"""Pixel checks of the end-to-end tests' screenshots, read through ImageMagick.

    pixels.py buttons <shot.png>          the centres of the design toolbar's twelve buttons, one "x y" a line
    pixels.py coloured <shot.png> x y r   how many pixels of the square of half side r at (x, y) are not
                                          white, grey or black (the canvas draws its symbols in colour)
    pixels.py marked <shot.png> x y r     how many pixels of that square are not white
    pixels.py drawn <shot.png>            the percentage of the picture that differs from its commonest
                                          colour (a window that drew nothing is near 0)
    pixels.py differ <a.png> <b.png>      how many pixels in a thousand differ between the two pictures
                                          (1000 when their sizes differ)
    pixels.py state <shot.png>            a fingerprint of the main window's status bar state ("Idle",
                                          "Simulating...") or "none" before the window has drawn it
"""
import hashlib
import subprocess
import sys


def read(path, *crop):
    # One converter run, of the part of the picture that crop names (ImageMagick options) or all of it:
    # the PPM header gives the size, its last 3 * width * height bytes the pixels.
    ppm = subprocess.run(["convert", path, *crop, "+repage", "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    width, height = map(int, ppm.split(maxsplit=3)[1:3])
    return width, height, ppm[len(ppm) - 3 * width * height:]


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


# The main window's left edge, where the design toolbar's captions and the status bar's state stand.
LEFT_EDGE = (4, 70)


def left_edge_lines(image):
    """The text lines at the main window's left edge: the menu bar and the standard toolbar, the design
    toolbar's captions and the status bar's state below them."""
    return [line for line in text_lines(image, *LEFT_EDGE) if line[1] - line[0] >= 4]  # not the frames


def buttons(path):
    image = read(path)
    lines = left_edge_lines(image)
    if len(lines) != 15:
        sys.exit(f"expected 15 text lines at the left edge (menu, toolbar, 12 buttons, status), found {lines}")
    for top, bottom in lines[2:14]:
        print(37, (top + bottom) // 2)


def state(path):
    # The status bar is the window's lowest part: its bottom quarter is enough, and quick to read.
    image = read(path, "-gravity", "SouthWest", "-crop", "%dx25%%+0+0" % LEFT_EDGE[1])
    lines = left_edge_lines(image)
    if not lines:
        print("none")
        return
    width, _, raw = image
    top, bottom = lines[-1]
    left, right = LEFT_EDGE
    print(hashlib.sha1(b"".join(raw[3 * (y * width + left):3 * (y * width + right)]
                                for y in range(top, bottom + 1))).hexdigest())


def count(path, x, y, r, test):
    image = read(path)
    print(sum(1 for yy in range(y - r, y + r + 1) for xx in range(x - r, x + r + 1)
              if test(pixel(image, xx, yy))))


def drawn(path):
    # ImageMagick counts the colours ("  <count>: (r,g,b) ..." a line), far quicker than Python would.
    histogram = subprocess.run(["convert", path, "-format", "%c", "histogram:info:-"], check=True,
                               capture_output=True, text=True).stdout
    counts = [int(line.split(":", 1)[0]) for line in histogram.splitlines() if line.strip()]
    print(100 * (sum(counts) - max(counts)) // sum(counts))


def differ(path_a, path_b):
    width, height, a = read(path_a)
    size_b = read(path_b)
    if size_b[:2] != (width, height):
        print(1000)
        return
    b = size_b[2]
    changed = sum(1 for k in range(0, len(a), 3) if a[k:k + 3] != b[k:k + 3])
    print(1000 * changed // (width * height))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "buttons":
        buttons(sys.argv[2])
    elif command == "coloured":
        count(sys.argv[2], *map(int, sys.argv[3:6]), lambda rgb: max(rgb) - min(rgb) > 60)
    elif command == "differ":
        differ(sys.argv[2], sys.argv[3])
    elif command == "drawn":
        drawn(sys.argv[2])
    elif command == "state":
        state(sys.argv[2])
    elif command == "marked":
        count(sys.argv[2], *map(int, sys.argv[3:6]), lambda rgb: min(rgb) < 200)
    else:
        sys.exit(__doc__)
