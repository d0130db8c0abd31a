#!/usr/bin/python3
"""Plays the browser build of MORV in headless Chromium, as a user would, and
checks it against the native program playing the same script.

    tests/web/browser_game.py BUILD_WEB MORV_BINARY [--figures]

BUILD_WEB is the folder `make web` fills (index.html, morv.js, morv.wasm),
MORV_BINARY the native program. The page is served from 127.0.0.1 and driven
over Chromium's DevTools protocol: the keys are real key presses on the page,
the saved picture arrives as a download, the pixels are read from the canvas.
With --figures it also times the page's start and its fastest run.
"""

import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("CHROMIUM", "chromium")

# The game of the player's guide's headless example, with three good units and ?pause-after=3:
# the title, the set-up questions, the rules of both sides, the editor.
SET_UP = ["\r", "y\r", "n\r", "2 3\r", "3 3\r", "4\r", "2 3\r", "3 3\r", "4\r"]
EDITOR = ["Insert", "ArrowRight", "Insert", "ArrowRight", "Insert", "q"]
PAUSE = ["y\r", "row.mor\r", "n\r"]
PICTURE_BYTES = 10211

# Key values and the Windows key codes Chromium wants with them.
NAMED_KEYS = {
    "\r": ("Enter", 13),
    "Insert": ("Insert", 45),
    "Delete": ("Delete", 46),
    "ArrowRight": ("ArrowRight", 39),
    "ArrowLeft": ("ArrowLeft", 37),
}

failures = []
passes = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    (passes if condition else failures).append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, predicate, timeout=30.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise TimeoutError("timed out waiting for " + what)


class Browser:
    """One headless Chromium with one page, over the DevTools protocol."""

    def __init__(self, downloads):
        self.profile = tempfile.mkdtemp(prefix="morv-chromium-")
        port = free_port()
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu",
             "--no-first-run", "--no-default-browser-check", "--mute-audio",
             "--autoplay-policy=no-user-gesture-required",
             "--remote-debugging-address=127.0.0.1", f"--remote-debugging-port={port}",
             f"--user-data-dir={self.profile}", "--window-size=1400,1100", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        version = wait_for("Chromium's DevTools", lambda: self._json(port, "version"))
        self.socket = websocket.create_connection(version["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.session = None
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        self.call("Browser.setDownloadBehavior", browser=True, behavior="allow",
                  downloadPath=downloads, eventsEnabled=True)
        self.call("Page.enable", page=True)
        self.call("Runtime.enable", page=True)

    @staticmethod
    def _json(port, what):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/{what}", timeout=1) as r:
                return json.load(r)
        except OSError:
            return None

    def call(self, method, page=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if page or (page is None and self.session and not method.startswith(("Browser.",
                                                                              "Target."))):
            message["sessionId"] = self.session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def wait_event(self, method, timeout=30.0):
        """The next event of that kind, kept or still to come."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event.get("method") == method:
                    self.events.remove(event)
                    return event["params"]
            if time.monotonic() > deadline:
                raise TimeoutError("timed out waiting for " + method)
            self.events.append(json.loads(self.socket.recv()))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def press(self, key):
        """One key press on the page: a character, "\\r" or a named key."""
        if key in NAMED_KEYS:
            name, code = NAMED_KEYS[key]
            text = "\r" if name == "Enter" else ""
        else:
            name, code, text = key, ord(key.upper()), key
        kind = "keyDown" if text else "rawKeyDown"
        self.call("Input.dispatchKeyEvent", type=kind, key=name, text=text,
                  windowsVirtualKeyCode=code)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=name, windowsVirtualKeyCode=code)

    def type(self, strokes):
        for stroke in strokes:
            if stroke in NAMED_KEYS or len(stroke) == 1:
                self.press(stroke)
            else:
                for key in stroke:
                    self.press(key)

    def ctrl_c(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key="c", code="KeyC",
                      windowsVirtualKeyCode=67, modifiers=2)

    def open(self, url):
        self.call("Page.navigate", url=url)

    def text_screen(self):
        return self.evaluate("window.Module && Module.calledRun ? Module.textScreen() : ''") or ""

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def console(self):
        """What the page wrote to its console and the errors it threw."""
        lines = []
        for event in self.events:
            params = event.get("params", {})
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value")) for a in params.get("args", [])))
            elif event.get("method") == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                lines.append(details.get("exception", {}).get("description", str(details)))
        return lines

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


def eventually(predicate, timeout):
    try:
        return bool(wait_for("a condition", predicate, timeout))
    except TimeoutError:
        return False


def screen_has(browser, text, timeout=30.0):
    return wait_for(repr(text), lambda: text in browser.text_screen(), timeout)


def open_at_title(browser, url):
    """Opens the page and waits for the title screen, the screen taking the keys."""
    browser.open(url)
    wait_for("the title screen", lambda: len(transcript_lines(browser.text_screen())) >= 10)
    browser.evaluate("document.getElementById('canvas').focus()")


def wait_for_editor(browser):
    # The field's empty cells are blue (colour 1) once the editor's screen is up.
    wait_for("the editor", lambda: canvas_colour(browser, 100, 100) == "0,0,170", 30)


def native_game(morv, work):
    """The same script played headless by the native program."""
    script = "".join(SET_UP) + "\033[2~\033[C\033[2~\033[C\033[2~q" + "".join(PAUSE)
    result = subprocess.run(
        [morv, "--headless", "--pause-after", "3", "--screenshot", "native.png"],
        input=script.encode(), cwd=work, capture_output=True, timeout=60)
    rgba = subprocess.run(["convert", os.path.join(work, "native.png"), "rgba:-"],
                          capture_output=True, check=True).stdout
    with open(os.path.join(work, "row.mor"), "rb") as f:
        picture = f.read()
    return result.returncode, result.stdout.decode("utf-8", "replace"), rgba, picture


def transcript_lines(text):
    return [line.rstrip() for line in text.replace("\r", "").split("\n") if line.strip()]


def last_graphics_screen(browser):
    """The canvas's pixels (RGBA) as graphics mode was last left."""
    return base64.b64decode(browser.evaluate(
        "(() => { const d = Module.lastGraphicsScreen.data; let s = '';"
        " for (let i = 0; i < d.length; i += 8192)"
        "   s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
        " return btoa(s); })()"))


def browser_game(browser, url, downloads, work):
    started = time.monotonic()
    open_at_title(browser, url + "?pause-after=3")
    title_ms = (time.monotonic() - started) * 1000
    browser.screenshot(os.path.join(work, "page-title.png"))

    browser.type(SET_UP[:1])
    screen_has(browser, "insurrection")
    browser.type(SET_UP[1:])
    wait_for_editor(browser)
    browser.type(EDITOR[:-1])
    time.sleep(0.2)
    browser.screenshot(os.path.join(work, "page-editor.png"))
    browser.type(EDITOR[-1:])
    screen_has(browser, "save the picture")
    pixels = last_graphics_screen(browser)
    browser.type(PAUSE[:1])
    screen_has(browser, "save : ")
    browser.type(PAUSE[1:2])
    download = os.path.join(downloads, "row.mor")
    wait_for("the download", lambda: os.path.exists(download) and
             os.path.getsize(download) == PICTURE_BYTES, 30)
    with open(download, "rb") as f:
        picture = f.read()
    browser.type(PAUSE[2:])
    wait_for("the end of the program", lambda: browser.evaluate("Module.exitStatus") is not None)
    ending = browser.text_screen()
    browser.screenshot(os.path.join(work, "page-end.png"))
    return title_ms, pixels, picture, ending, browser.evaluate("Module.exitStatus")


def load_game(browser, url, picture_path, morv, work):
    """Loads the downloaded picture through the file picker of the load prompt
    and runs it, natively too: both show the same screen."""
    shutil.copy(picture_path, os.path.join(work, "saved.mor"))
    answers = ["\r", "y\r", "y\r", "saved.mor\r", "n\r"]
    native = subprocess.run(
        [morv, "--headless", "--pause-after", "3", "--screenshot", "loaded.png"],
        input="".join(answers + ["n\r", "n\r"]).encode(), cwd=work, capture_output=True,
        timeout=60)
    check(native.returncode == 0, "the native game loads the picture")
    native_pixels = subprocess.run(["convert", os.path.join(work, "loaded.png"), "rgba:-"],
                                   capture_output=True, check=True).stdout

    browser.call("Page.setInterceptFileChooserDialog", enabled=True)
    open_at_title(browser, url + "?pause-after=3")
    browser.type(answers[:3])
    screen_has(browser, "load : ")
    browser.type(answers[3:4])
    chooser = browser.wait_event("Page.fileChooserOpened")
    browser.call("DOM.setFileInputFiles", files=[os.path.join(work, "saved.mor")],
                 backendNodeId=chooser["backendNodeId"])
    screen_has(browser, "change the options")
    browser.type(answers[4:])
    screen_has(browser, "save the picture")
    pixels = last_graphics_screen(browser)
    check(pixels == native_pixels,
          "a picture loaded through the file picker runs as the native program runs it")
    browser.call("Page.setInterceptFileChooserDialog", enabled=False)


def busy_field(browser, url, morv, work, downloads, generations):
    """Runs a field that stays about half full (every kind of cell, battles,
    insurrection) at ?speed=max in the page and with `morv step`: the page's
    saved picture must be the native one. Answers both rates, in generations a
    second (the page's drawn, `morv step`'s with its start)."""
    import random
    rng = random.Random(15)
    cells = "".join(rng.choice("0001234") for _ in range(101 * 101))
    with open(os.path.join(work, "busy.mor"), "w") as f:
        f.write(cells + "1534415344")
    started = time.monotonic()
    subprocess.run([morv, "step", "--generations", str(generations), "busy.mor", "stepped.mor"],
                   cwd=work, check=True)
    native_rate = generations / (time.monotonic() - started)

    browser.call("Page.setInterceptFileChooserDialog", enabled=True)
    open_at_title(browser, url + f"?speed=max&pause-after={generations}")
    browser.type(["\r", "y\r", "y\r"])
    screen_has(browser, "load : ")
    browser.type(["busy.mor\r"])
    chooser = browser.wait_event("Page.fileChooserOpened")
    browser.call("DOM.setFileInputFiles", files=[os.path.join(work, "busy.mor")],
                 backendNodeId=chooser["backendNodeId"])
    browser.call("Page.setInterceptFileChooserDialog", enabled=False)
    screen_has(browser, "change the options")
    started = time.monotonic()
    browser.type(["n\r"])
    time.sleep(0.3)
    browser.screenshot(os.path.join(work, "page-run.png"))
    screen_has(browser, "save the picture", timeout=600)
    page_rate = generations / (time.monotonic() - started)
    saved = os.path.join(downloads, f"busy-{generations}.mor")
    browser.type(["y\r", f"busy-{generations}.mor\r"])
    wait_for("the download", lambda: os.path.exists(saved) and
             os.path.getsize(saved) == PICTURE_BYTES, 30)
    with open(saved, "rb") as page, open(os.path.join(work, "stepped.mor"), "rb") as native:
        check(page.read() == native.read(),
              f"{generations} generations of a busy field in the page are `morv step`'s")
    return page_rate, native_rate


def canvas_point(browser, x, y):
    """Where graphics screen pixel (x, y) is on the page, in CSS pixels."""
    rect = browser.evaluate("(() => { const r = document.getElementById('canvas')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
    scale = rect[2] / 640
    return rect[0] + (x + 0.5) * scale, rect[1] + (y + 0.5) * scale


def canvas_colour(browser, x, y):
    return browser.evaluate(
        f"Array.from(document.getElementById('canvas').getContext('2d')"
        f".getImageData({x}, {y}, 1, 1).data.slice(0, 3)).join()")


def drag(browser, button, cells):
    """A drag with that mouse button through the field cells given."""
    mask = {"left": 1, "right": 2}[button]
    points = [canvas_point(browser, 2 * x + 1, 2 * y + 1) for x, y in cells]
    browser.call("Input.dispatchMouseEvent", type="mousePressed", x=points[0][0],
                 y=points[0][1], button=button, buttons=mask, clickCount=1)
    for px, py in points[1:]:
        browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py, button=button,
                     buttons=mask)
    browser.call("Input.dispatchMouseEvent", type="mouseReleased", x=points[-1][0],
                 y=points[-1][1], button=button, buttons=0, clickCount=1)


def mouse_wheel_and_ctrl_c(browser, url, work):
    """The mouse draws in the editor, the wheel doubles the speed of the run
    (the page's title says so), Ctrl+C ends the run at once."""
    open_at_title(browser, url)
    browser.type(SET_UP[:1])
    screen_has(browser, "insurrection")
    browser.type(SET_UP[1:])
    wait_for_editor(browser)
    drag(browser, "left", [(50, 50), (60, 50)])
    drag(browser, "right", [(50, 60), (50, 70)])
    wait_for("the drawing", lambda: canvas_colour(browser, 2 * 60 + 1, 2 * 50 + 1) != "0,0,170",
             5)
    check(all(canvas_colour(browser, 2 * x + 1, 2 * 50 + 1) == "0,170,0" for x in range(50, 61)),
          "a left drag draws a line of goods")
    check(all(canvas_colour(browser, 2 * 50 + 1, 2 * y + 1) == "170,0,0" for y in range(61, 71)),
          "a right drag draws a line of bads")
    browser.screenshot(os.path.join(work, "page-mouse.png"))
    browser.type(["q"])
    wait_for("the run's title", lambda: "10/s" in browser.evaluate("document.title"), 10)
    x, y = canvas_point(browser, 100, 100)
    browser.call("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=0, deltaY=-100)
    check(eventually(lambda: "20/s" in browser.evaluate("document.title"), 10),
          "a wheel notch doubles the speed, the page's title shows it")
    browser.ctrl_c()
    wait_for("the end after Ctrl+C", lambda: browser.evaluate("Module.exitStatus") is not None, 5)
    check(browser.evaluate("Module.exitStatus") == 255, "Ctrl+C ends a run with 255")


def runtime_error(browser, url):
    """A malformed number stops the program as on the PC; the page shows why."""
    open_at_title(browser, url)
    browser.type(SET_UP[:3] + ["x\r"])
    wait_for("the error stop", lambda: browser.evaluate("Module.exitStatus") is not None)
    check(browser.evaluate("Module.exitStatus") == 106, "an invalid number ends with 106")
    check("Runtime error 106 at " in browser.text_screen(),
          "the run-time error line is on the page's text screen")
    check("Runtime error 106" in browser.evaluate(
        "document.getElementById('ended-text').textContent"), "the page says why it ended")


def click(browser, element_id):
    """A user's click on an element of the page."""
    x, y = browser.evaluate(
        f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
        f" return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                     clickCount=1)


def open_a_picture(browser, url, picture_path):
    """A file opened with the page's button is there for the load prompt under
    its own name, and the keys still reach the program afterwards."""
    browser.call("Page.setInterceptFileChooserDialog", enabled=True)
    open_at_title(browser, url)
    click(browser, "open")
    chooser = browser.wait_event("Page.fileChooserOpened")
    browser.call("DOM.setFileInputFiles", files=[picture_path],
                 backendNodeId=chooser["backendNodeId"])
    name = os.path.basename(picture_path)
    check(eventually(lambda: browser.evaluate(
        f"(() => {{ try {{ return Module.FS.stat('{name}').size; }} catch (e) {{ return 0; }} }})()"
    ) == PICTURE_BYTES, 10), "a picture opened with the button is in the page's files")
    browser.call("Page.setInterceptFileChooserDialog", enabled=False)
    browser.type(["\r", "y\r", "y\r", name + "\r"])
    check(eventually(lambda: "change the options" in browser.text_screen(), 10),
          "the load prompt takes its name without asking again")


def ctrl_c_and_restart(browser, url, work):
    open_at_title(browser, url)
    # A click lets the page make sound: the title's tune then reaches Web Audio.
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=300, y=300, button="left",
                     clickCount=1)
    tones = set()
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        tones.add(browser.evaluate("Module.speaker.context ? Module.speaker.context.state + "
                                   "' ' + Module.speaker.oscillator.frequency.value : ''"))
        time.sleep(0.02)
    check(len([t for t in tones if t.startswith("running")]) >= 3,
          "the title's tune plays through Web Audio after a click")
    browser.ctrl_c()
    wait_for("the end after Ctrl+C", lambda: browser.evaluate("Module.exitStatus") is not None)
    check(browser.evaluate("Module.exitStatus") == 255, "Ctrl+C ends the program with 255")
    check(browser.evaluate("!document.getElementById('ended').hidden"),
          "the page says the program ended")
    browser.screenshot(os.path.join(work, "page-ctrl-c.png"))
    browser.evaluate("document.getElementById('restart').click()")
    time.sleep(0.5)
    wait_for("the title after a restart",
             lambda: len(transcript_lines(browser.text_screen())) >= 10)
    check(browser.evaluate("Module.exitStatus") is None, "Start again starts the program anew")


def page_words(browser, url, work, saved_name):
    """The page says what happened in words: a file far larger than a picture
    is refused on the page, a file that is no picture ends the game with the
    reason, not only the PC's error line; a picture saved in the page is
    loaded by name after "Start again"; the title's third line is the page's."""
    huge = os.path.join(work, "huge.mor")
    with open(huge, "wb") as f:
        f.truncate(3 << 20)
    browser.call("Page.setInterceptFileChooserDialog", enabled=True)
    open_at_title(browser, url)
    check("In this page: saves go to your downloads" in browser.text_screen(),
          "the title's third line speaks of the page")
    click(browser, "open")
    chooser = browser.wait_event("Page.fileChooserOpened")
    browser.call("DOM.setFileInputFiles", files=[huge], backendNodeId=chooser["backendNodeId"])
    check(eventually(lambda: "far more than a picture" in browser.evaluate(
        "document.getElementById('note').textContent"), 10),
          "a file far larger than a picture is refused in words on the page")

    not_a_picture = os.path.join(work, "notes.mor")
    with open(not_a_picture, "wb") as f:
        f.write(b"x" * PICTURE_BYTES)
    browser.type(["\r", "y\r", "y\r", "notes.mor\r"])
    chooser = browser.wait_event("Page.fileChooserOpened")
    browser.call("DOM.setFileInputFiles", files=[not_a_picture],
                 backendNodeId=chooser["backendNodeId"])
    wait_for("the error stop", lambda: browser.evaluate("Module.exitStatus") is not None)
    ended = browser.evaluate("document.getElementById('ended-text').textContent")
    check(browser.evaluate("Module.exitStatus") == 201 and "is not a picture file" in ended,
          f"a file that is no picture ends the game with the reason on the page ({ended})")

    # Start again: the picture saved in an earlier visit is there by name.
    browser.evaluate("document.getElementById('restart').click()")
    time.sleep(0.5)
    wait_for("the title after a restart",
             lambda: len(transcript_lines(browser.text_screen())) >= 10)
    browser.type(["\r", "y\r", "y\r", saved_name + "\r"])
    check(eventually(lambda: "change the options" in browser.text_screen(), 10),
          "a picture saved before Start again loads by name, without the file picker")
    browser.call("Page.setInterceptFileChooserDialog", enabled=False)
    browser.ctrl_c()
    wait_for("the end after Ctrl+C", lambda: browser.evaluate("Module.exitStatus") is not None)


def serve_page(build_web):
    """The page's folder served on 127.0.0.1: the server process and the page's address."""
    port = free_port()
    server = subprocess.Popen(
        [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(port), "-d", build_web],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = f"http://127.0.0.1:{port}/index.html"
    wait_for("the web server", lambda: _served(url))
    return server, url


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 64
    build_web, morv = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="morv-web-")
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    server, url = serve_page(build_web)
    browser = Browser(downloads)
    try:
        code, native_out, native_pixels, native_picture = native_game(morv, work)
        check(code == 0, "the native game ends with 0")
        title_ms, pixels, picture, ending, status = browser_game(browser, url, downloads, work)
        check(len(pixels) == 640 * 480 * 4, "the canvas is 640 x 480")
        check(pixels == native_pixels,
              "the canvas's last graphics screen equals the native --screenshot, pixel for pixel")
        check(len(picture) == PICTURE_BYTES, "the download has 10,211 bytes")
        check(picture == native_picture, "the downloaded picture equals the native saved file")
        check(status == 0, "the page's game ends with exit code 0")
        native_lines = transcript_lines(native_out)
        page_lines = transcript_lines(ending)
        check(page_lines[-1:] == ["Thank you for your collaboration."],
              "the page's text screen ends with the closing line")
        check(page_lines == native_lines[-len(page_lines):],
              "the page's last text screen is the end of the native transcript")
        load_game(browser, url, os.path.join(downloads, "row.mor"), morv, work)
        open_a_picture(browser, url, os.path.join(downloads, "row.mor"))
        mouse_wheel_and_ctrl_c(browser, url, work)
        runtime_error(browser, url)
        ctrl_c_and_restart(browser, url, work)
        page_words(browser, url, work, "row.mor")
        exits = [line for line in browser.console() if "ExitStatus" in line]
        check(not exits, f"no uncaught exception at an end ({len(exits)}: {exits[:1]})")
        print(f"figure: page load to title screen {title_ms:.0f} ms")
        busy_field(browser, url, morv, work, downloads, 40)
        if "--figures" in sys.argv:
            generations = 3000
            page_rate, native_rate = busy_field(browser, url, morv, work, downloads, generations)
            print(f"figure: {generations} generations: page at ?speed=max {page_rate:.0f}/s "
                  f"(drawn), morv step {native_rate:.0f}/s, ratio {native_rate / page_rate:.1f}")
        print(f"screenshots in {work}")
    except Exception:
        for line in browser.console():
            print("page: " + line)
        print("page's text screen:\n" + browser.text_screen())
        raise
    finally:
        browser.close()
        server.terminate()
        server.wait()
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


def _served(url):
    try:
        with urllib.request.urlopen(url, timeout=1):
            return True
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
