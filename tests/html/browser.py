"""Headless Chromium through Selenium, as Debian packages them (chromium,
chromium-driver, python3-selenium), with a fresh profile each time."""

import os
import shutil
import tempfile

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

# Runs before any script of the page: alert, confirm and prompt only
# record what they were given, and every blocked load or script is kept.
RECORDER = """
window.__calls = [];
['alert', 'confirm', 'prompt'].forEach(function (name) {
  window[name] = function (message) { window.__calls.push(name + ': ' + message); };
});
window.__violations = [];
document.addEventListener('securitypolicyviolation', function (e) {
  window.__violations.push(e.violatedDirective + ' ' + e.blockedURI);
});
"""


def missing():
    """Why the browser cannot run here, or None when it can."""
    for program, package in ((CHROMIUM, "chromium"),
                             (CHROMEDRIVER, "chromium-driver")):
        if not os.access(program, os.X_OK):
            return "%s is not installed (Debian package %s)" % (program,
                                                               package)
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "selenium is not importable (Debian package python3-selenium)"
    return None


class Browser:
    def __init__(self, width=1280, height=900):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        self.profile = tempfile.mkdtemp(prefix="quillon-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-background-networking",
                         "--disable-component-update", "--disable-sync",
                         "--no-first-run", "--disable-dev-shm-usage",
                         "--user-data-dir=" + self.profile,
                         "--window-size=%d,%d" % (width, height)):
            options.add_argument(argument)
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER),
                                       options=options)
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": RECORDER})

    def open(self, path, fragment=""):
        self.driver.get("file://" + os.path.abspath(path) + fragment)

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, *args, timeout=10, message=""):
        """Runs `script` until it returns something true and returns that;
        fails with `message` after `timeout` seconds.
        Some of the page's work waits for an event the browser queues (a
        link within the page fires hashchange only after the click has
        returned), so a check straight after the click may come too early."""
        from selenium.common.exceptions import JavascriptException
        from selenium.webdriver.support.ui import WebDriverWait
        # A script run while a page is being left may fail: try again.
        return WebDriverWait(self.driver, timeout,
                             ignored_exceptions=(JavascriptException,)).until(
            lambda driver: driver.execute_script(script, *args), message)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
