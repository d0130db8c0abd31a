#!/usr/bin/python3
"""The lab in the browser build, in headless Chromium, as a user would use it:
the page opened at ?lab, a drag with the mouse that draws goods, N and B that
step a generation and back, S that saves under a typed name (the picture
arrives as a download), Q that quits.

    tests/web/browser_lab.py BUILD_WEB [SCREENSHOT.png]
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_game import (Browser, canvas_colour, canvas_point, check, failures,  # noqa: E402
                          passes, serve_page, wait_for)

EMPTY, GOOD = "0,0,170", "0,170,0"


def cell_pixel(x, y):
    """The middle of field cell (x, y) on the lab's screen: four pixels a cell."""
    return 10 + 4 * x + 2, 18 + 4 * y + 2


def cell_colour(browser, x, y):
    return canvas_colour(browser, *cell_pixel(x, y))


def drag_cells(browser, cells):
    points = [canvas_point(browser, *cell_pixel(x, y)) for x, y in cells]
    browser.call("Input.dispatchMouseEvent", type="mousePressed", x=points[0][0],
                 y=points[0][1], button="left", buttons=1, clickCount=1)
    for px, py in points[1:]:
        browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py, button="left",
                     buttons=1)
    browser.call("Input.dispatchMouseEvent", type="mouseReleased", x=points[-1][0],
                 y=points[-1][1], button="left", buttons=0, clickCount=1)


def field_row(browser, y, xs):
    return [cell_colour(browser, x, y) for x in xs]


def lab(browser, url, downloads, screenshot):
    browser.open(url + "?lab")
    wait_for("the lab's field", lambda: cell_colour(browser, 50, 50) == EMPTY, 30)
    browser.evaluate("document.getElementById('canvas').focus()")
    check(browser.evaluate("document.getElementById('mode').textContent") == "The game",
          "the page's link leads back to the game")
    # A row of goods, three wide, which the starting rules change in one generation.
    drag_cells(browser, [(40, 50), (44, 50)])
    wait_for("the drawing", lambda: cell_colour(browser, 44, 50) == GOOD, 5)
    drawn = field_row(browser, 50, range(38, 47))
    check(drawn == [EMPTY, EMPTY] + [GOOD] * 5 + [EMPTY, EMPTY], "a drag draws a line of goods")
    around = [field_row(browser, y, range(38, 47)) for y in range(48, 53)]
    browser.type(["n"])
    check(wait_for("a generation", lambda: [field_row(browser, y, range(38, 47))
                                            for y in range(48, 53)] != around, 5),
          "N steps one generation")
    browser.type(["b"])
    check(wait_for("a generation back",
                   lambda: [field_row(browser, y, range(38, 47)) for y in range(48, 53)] == around,
                   5), "B steps back to the drawn field")
    if screenshot:
        browser.screenshot(screenshot)
    browser.type(["s"])
    browser.type(["\r"])  # the name offered, lab.mor
    saved = os.path.join(downloads, "lab.mor")
    wait_for("the saved picture", lambda: os.path.exists(saved) and os.path.getsize(saved) == 10211,
             30)
    with open(saved, "rb") as f:
        cells = f.read()[:10201]
    check(all(cells[x * 101 + 50:x * 101 + 51] == b"1" for x in range(40, 45)) and
          cells.count(b"1") == 5 and cells.count(b"0") == 10196,
          "the saved picture holds the drawn line and nothing else")
    browser.type(["q"])
    wait_for("the end", lambda: browser.evaluate("Module.exitStatus") is not None, 10)
    check(browser.evaluate("Module.exitStatus") == 0, "Q ends the saved lab with 0")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 64
    build_web = os.path.abspath(sys.argv[1])
    screenshot = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    work = tempfile.mkdtemp(prefix="morv-web-lab-")
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    server, url = serve_page(build_web)
    browser = Browser(downloads)
    try:
        lab(browser, url, downloads, screenshot)
    except Exception:
        for line in browser.console():
            print("page: " + line)
        raise
    finally:
        browser.close()
        server.terminate()
        server.wait()
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
