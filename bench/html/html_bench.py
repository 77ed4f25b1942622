#!/usr/bin/python3
"""html_bench.py - the HTML report of the generated 1,600-page manual: its
size against the text report's, the CPU time of writing it against the
text report's, and how soon headless Chromium shows its header. Run
through the bench_html target, or by hand:

    /usr/bin/python3 bench/html/html_bench.py BUILD_DIR [--runs N] [PDF]

The CPU times are user+sys of alternating runs, best of N (3 by default).
The browser figures are the page's own performance marks, in ms from the
start of the navigation: the script starting (the browser has read the
page up to it), the model built, the header in the DOM; best of N loads,
each in a fresh tab. Exits 1 when the page is more than 1.5 times the text
report's size or its header comes later than 3 s."""

import argparse
import os
import resource
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "html"))
import browser  # noqa: E402

SIZE_LIMIT = 1.5
HEADER_LIMIT_MS = 3000


def cpu_run(args, output):
    """User+sys seconds of one run writing to `output`."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(output, "wb") as out:
        subprocess.run(args, stdout=out, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime -
                                                 before.ru_stime)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("document", nargs="?")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()

    quillon = os.path.join(options.build, "tool", "quillon")
    work = os.path.join(options.build, "bench", "html")
    os.makedirs(work, exist_ok=True)
    document = options.document
    if document is None:
        document = os.path.join(work, "manual.pdf")
        subprocess.run([os.path.join(options.build, "bench",
                                     "make_manual_document"), document],
                       check=True)
    text_file = os.path.join(work, "report.txt")
    page_file = os.path.join(work, "report.html")

    text_cpu, page_cpu = [], []
    for _ in range(options.runs):
        text_cpu.append(cpu_run([quillon, document], text_file))
        page_cpu.append(cpu_run([quillon, "--html", document], page_file))
    text_size = os.path.getsize(text_file)
    page_size = os.path.getsize(page_file)
    with open(text_file, "rb") as text:
        lines = sum(1 for _ in text)
    print("document        %s (%d bytes)" % (document,
                                              os.path.getsize(document)))
    print("text report     %d bytes, %d lines" % (text_size, lines))
    print("HTML page       %d bytes: %.2f x the text report (limit %.1f)"
          % (page_size, page_size / text_size, SIZE_LIMIT))
    print("CPU, best of %d  text %.2f s, HTML %.2f s: HTML/text %.2f"
          % (options.runs, min(text_cpu), min(page_cpu),
             min(page_cpu) / min(text_cpu)))

    why_not = browser.missing()
    if why_not is not None:
        print("browser         not measured: " + why_not)
        return 1
    marks = ("quillon-script", "quillon-model", "quillon-header")
    loads = []
    chromium = browser.Browser()
    try:
        for _ in range(options.runs):
            chromium.driver.switch_to.new_window("tab")
            started = time.monotonic()
            chromium.open(page_file)
            wall = (time.monotonic() - started) * 1000
            figures = chromium.run(
                "return arguments[0].map(function (name) {"
                " var e = performance.getEntriesByName(name);"
                " return e.length ? e[0].startTime : null; })", list(marks))
            calls = chromium.run("return window.__calls")
            if calls or None in figures:
                print("browser         the page did not run: %r %r"
                      % (figures, calls))
                return 1
            search = chromium.run(
                "var box = document.getElementById('search');"
                " var t = performance.now(); box.value = 'BaseFont';"
                " box.dispatchEvent(new KeyboardEvent('keydown',"
                " {key: 'Enter'}));"
                " return [performance.now() - t, document.getElementById("
                "'count').getAttribute('data-matches')];")
            loads.append(figures + [wall] + search)
            chromium.driver.close()
            chromium.driver.switch_to.window(
                chromium.driver.window_handles[0])
    finally:
        chromium.close()
    best = min(loads, key=lambda load: load[2])
    print("Chromium, best of %d loads (ms from navigation start):"
          % options.runs)
    print("  script starts %.0f, model built %.0f, header shown %.0f"
          " (limit %d); the page loaded in %.0f"
          % (best[0], best[1], best[2], HEADER_LIMIT_MS, best[3]))
    print("  a first search for BaseFont: %.0f ms, %s matches"
          % (best[4], best[5]))
    print("  every load's header: %s ms"
          % ", ".join("%.0f" % load[2] for load in loads))
    within = page_size <= SIZE_LIMIT * text_size and \
        best[2] <= HEADER_LIMIT_MS
    print("within the limits" if within else "OVER A LIMIT")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
