"""Pages as a reader's browser lays them out: one headless Chromium, driven
over its debugging pipe (standard library only), loads pages at a window
size and runs a script in each, whose value it returns.

    with Browser() as b:
        b.size(1280, 900)
        value = b.evaluate("file:///site/1A.htm", "document.title")

Browser() raises OSError where no Chromium is on the path.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time


def chromium():
    """The Chromium program on the path, or None."""
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self):
        program = chromium()
        if program is None:
            raise OSError("no Chromium on the path")
        self._profile = tempfile.mkdtemp(prefix="sitefacts_browser_")
        to_chrome, self._out = os.pipe()
        self._in, from_chrome = os.pipe()

        def fds():
            os.dup2(to_chrome, 3)
            os.dup2(from_chrome, 4)

        self._process = subprocess.Popen(
            [program, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--remote-debugging-pipe",
             "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
             "--user-data-dir=" + self._profile, "about:blank"],
            preexec_fn=fds, pass_fds=(3, 4), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome)
        os.close(from_chrome)
        self._buffer = b""
        self._id = 0
        targets = self._call("Target.getTargets")["targetInfos"]
        page = next(t["targetId"] for t in targets if t["type"] == "page")
        self._session = self._call("Target.attachToTarget", {"targetId": page, "flatten": True})["sessionId"]
        self._call("Page.enable", session=True)
        self._call("Runtime.enable", session=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self._send("Browser.close")
            self._process.wait(timeout=10)
        except Exception:
            self._process.kill()
        for fd in (self._out, self._in):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self._profile, ignore_errors=True)

    def _send(self, method, params=None, session=False):
        self._id += 1
        message = {"id": self._id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self._session
        os.write(self._out, json.dumps(message).encode() + b"\0")
        return self._id

    def _next(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._in, 1 << 16)
            if not chunk:
                raise OSError("Chromium closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _call(self, method, params=None, session=False, until=None):
        """The result of a call; with until, the events before it are read
        until one of that method has come as well."""
        wanted = self._send(method, params, session)
        result, seen = None, until is None
        while result is None or not seen:
            message = self._next()
            if message.get("id") == wanted:
                if "error" in message:
                    raise OSError("%s: %s" % (method, message["error"].get("message")))
                result = message.get("result", {})
            elif until is not None and message.get("method") == until:
                seen = True
        return result

    def size(self, width, height):
        self._call("Emulation.setDeviceMetricsOverride",
                   {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session=True)

    def evaluate(self, url, script, settle=0.05):
        """The value of script, run in the page at url once it has loaded."""
        self._call("Page.navigate", {"url": url}, session=True, until="Page.loadEventFired")
        if settle:
            time.sleep(settle)
        result = self._call("Runtime.evaluate", {"expression": script, "returnByValue": True}, session=True)
        if "exceptionDetails" in result:
            raise OSError("script failed in %s: %s" % (url, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")
