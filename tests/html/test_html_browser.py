"""The --html page in a real browser (headless Chromium through Selenium):
what it shows against the text report and pdffonts, its search, its links,
and that no script of a hostile document runs. Exits 77, which CTest counts
as skipped, when the browser, its driver or Selenium is not installed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import browser

WHY_NOT = browser.missing()
if WHY_NOT is not None and __name__ == "__main__":
    print("SKIPPED: the browser tests need headless Chromium: " + WHY_NOT)
    sys.exit(77)

import quillon_html as q  # noqa: E402

PDFFONTS = os.environ.get("QUILLON_PDFFONTS", "")
SCREENSHOT = os.environ.get("QUILLON_SCREENSHOT", "")


def object_values(text_report, prefix):
    """{path: value} of the text report's object lines whose path starts
    with `prefix`."""
    found = {}
    for line in text_report.decode("utf-8", "replace").split("\n"):
        match = re.match(r" ([^=]+)=<[^>]*>(.*)$", line)
        if match and match.group(1).startswith(prefix):
            found[match.group(1)] = match.group(2)
    return found


def pdffonts_rows(document):
    """(name, emb, sub) of every font pdffonts lists, read from the right
    so that a type with blanks does not matter."""
    done = subprocess.run([PDFFONTS, document], capture_output=True,
                          check=True, timeout=120)
    rows = []
    for line in done.stdout.decode("utf-8", "replace").split("\n")[2:]:
        words = line.split()
        if len(words) >= 7:
            rows.append([words[0], words[-5], words[-4]])
    return rows


class PageInBrowser(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.browser = browser.Browser()
        cls.folder = tempfile.mkdtemp(prefix="quillon-html-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def report(self, document, flags=(), name=None):
        """Writes the page of `document` and returns (page path, text
        report)."""
        status, text, _ = q.run(list(flags) + [document])
        self.assertEqual(status, 0)
        page_status, page, err = q.run(list(flags) + ["--html", document])
        self.assertEqual(page_status, 0, err)
        path = os.path.join(self.folder,
                            (name or os.path.basename(document)) + ".html")
        with open(path, "wb") as out:
            out.write(page)
        return path, text

    def load(self, path, fragment=""):
        self.browser.open(path, fragment)
        self.assertEqual(self.browser.run(
            "return document.documentElement.getAttribute('data-ready')"),
            "true", "the page's script did not run to its end")
        self.assert_quiet()

    def assert_quiet(self):
        """No alert, confirm or prompt was called, and the policy blocked
        nothing: the page's own script and style are all that ran."""
        calls, violations = self.browser.run(
            "return [window.__calls, window.__violations]")
        self.assertEqual(calls, [])
        self.assertEqual(violations, [])

    def sample_and_corpus(self):
        return [d for d in q.documents()
                if not d.startswith(q.FIXTURE_DIR + os.sep)]

    def test_header_tells_pages_and_encryption(self):
        # An encrypted copy of the sample that denies printing and
        # changes, opened with its user password, beside every document.
        encrypted = os.path.join(self.folder, "locked.pdf")
        subprocess.run(["qpdf", "--encrypt", "user", "owner", "256",
                        "--print=none", "--modify=none", "--",
                        os.path.join(q.SOURCE_DIR, "samples", "hello.pdf"),
                        encrypted], check=True)
        cases = [(d, []) for d in q.documents()]
        cases.append((encrypted, ["-p=user"]))
        denied_somewhere = False
        for document, flags in cases:
            with self.subTest(document=os.path.basename(document)):
                status, _, _ = q.run(flags + [document])
                if status != 0:
                    continue
                path, text = self.report(document, flags)
                self.load(path)
                pages = re.search(rb"^Page information \((\d+) pages\)$",
                                  text, re.M)
                shown = self.browser.run(
                    "return document.querySelector('td[data-path=pages]')"
                    ".textContent")
                self.assertEqual(shown, pages.group(1).decode()
                                 if pages else "\u2014")
                expected = {}
                for path_, value in object_values(text, "encrypt/no").items():
                    expected[path_] = "no" if value == "true" else "yes"
                    denied_somewhere |= value == "true"
                marks = self.browser.run(
                    "var m = {}; document.querySelectorAll("
                    "'td.mark[data-path^=\"encrypt/no\"]').forEach("
                    "function (td) { m[td.dataset.path] = td.textContent; });"
                    " return m;")
                self.assertEqual(marks, expected)
        self.assertTrue(denied_somewhere)

    def test_first_page_opens_to_its_media_box(self):
        for document in self.sample_and_corpus():
            with self.subTest(document=os.path.basename(document)):
                path, text = self.report(document)
                self.load(path)
                expected = object_values(text, "pages[0]/MediaBox")
                self.assertTrue(expected)
                # Nothing of the page is in the DOM before it is opened.
                self.assertEqual(self.browser.run(
                    "return document.querySelectorAll("
                    "'.row[title^=\"pages[0]/\"]').length"), 0)
                self.browser.driver.find_element("id", "page-1").click()
                shown = self.browser.run(
                    "var v = {}; document.querySelectorAll("
                    "'.row[title^=\"pages[0]/MediaBox\"]').forEach("
                    "function (r) { var val = r.querySelector('.val');"
                    " v[r.title] = val ? val.textContent : ''; });"
                    " return v;")
                self.assertEqual(shown, expected)

    def test_search_counts_and_steps_through_matches(self):
        from selenium.webdriver.common.keys import Keys
        for document in self.sample_and_corpus():
            with self.subTest(document=os.path.basename(document)):
                path, text = self.report(document)
                self.load(path)
                lines = [p for p in object_values(text, "")
                         if "BaseFont" in re.split(r"[/\[]", p)]
                box = self.browser.driver.find_element("id", "search")
                box.send_keys("basefont", Keys.ENTER)
                count = self.browser.run(
                    "return document.getElementById('count')"
                    ".getAttribute('data-matches')")
                self.assertEqual(int(count), len(lines))
                if not lines:
                    continue
                # The tree is open at the first match; Enter goes on to
                # the next.
                here = self.browser.run(
                    "return document.querySelector('.row.here').title")
                self.assertEqual(here, lines[0])
                box.send_keys(Keys.ENTER)
                here = self.browser.run(
                    "return document.querySelector('.row.here').title")
                self.assertEqual(here, lines[1 % len(lines)])

    def test_type_filter_keeps_one_type(self):
        path, text = self.report(os.path.join(q.SOURCE_DIR, "samples",
                                              "hello.pdf"))
        self.load(path)
        streams = len([line for line in text.split(b"\n")
                       if re.match(rb" [^=]+=<7:stream", line)])
        count = self.browser.run(
            "var s = document.getElementById('type'); s.value = 'stream';"
            " s.dispatchEvent(new Event('change'));"
            " return document.getElementById('count')"
            ".getAttribute('data-matches');")
        self.assertEqual(int(count), streams)

    def test_tree_keys(self):
        from selenium.webdriver.common.keys import Keys
        path, _ = self.report(os.path.join(q.SOURCE_DIR, "samples",
                                           "hello.pdf"))
        self.load(path)
        page = self.browser.driver.find_element("id", "page-1")
        self.browser.run("arguments[0].focus()", page)
        state = ("var a = document.activeElement;"
                 " return [a.id || a.title, a.getAttribute('aria-expanded')];")
        page.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.browser.run(state), ["page-1", "true"])
        page.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.browser.run(state), ["pages[0]", "true"])
        focused = self.browser.driver.switch_to.active_element
        focused.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(self.browser.run(state), ["pages[0]", "false"])
        focused.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(self.browser.run(state), ["page-1", "true"])
        self.browser.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertEqual(self.browser.run(state), ["page-1", "false"])

    def test_link_opens_the_tree_there(self):
        document = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        path, _ = self.report(document)
        for fragment, title in (("#pages[0]/Resources", "pages[0]/Resources"),
                                ("#pages%5B0%5D/Resources/Font",
                                 "pages[0]/Resources/Font"),
                                ("#fonts[0]/BaseFont", "fonts[0]/BaseFont")):
            with self.subTest(fragment=fragment):
                self.browser.open(os.path.join(self.folder, "blank.html"))
                self.load(path, fragment)
                here = self.browser.run(
                    "var r = document.querySelector('.row.here');"
                    " var box = r.getBoundingClientRect();"
                    " return [r.title, box.top >= 0 &&"
                    " box.bottom <= window.innerHeight];")
                self.assertEqual(here, [title, True])

    def test_fonts_table_equals_pdffonts(self):
        if not PDFFONTS:
            self.skipTest("pdffonts is not installed (poppler-utils)")
        compared = 0
        for document in self.sample_and_corpus():
            with self.subTest(document=os.path.basename(document)):
                path, _ = self.report(document)
                self.load(path)
                rows = self.browser.run(
                    "return Array.from(document.querySelectorAll("
                    "'#font-table tbody tr')).map(function (tr) {"
                    " var c = tr.cells; return [c[1].textContent,"
                    " c[3].textContent, c[4].textContent]; });")
                self.assertEqual(rows, pdffonts_rows(document))
                compared += 1
        self.assertGreater(compared, 0)

    def test_bookmark_jumps_and_font_table_sorts(self):
        document = os.path.join(q.CORPUS_DIR, "pdftex-outlines.pdf")
        if not os.path.exists(document):
            document = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        path, text = self.report(document)
        self.load(path)
        # The last top-level bookmark's page link opens that page's block.
        links = self.browser.driver.find_elements(
            "css selector", "#bookmark-tree > .bm > .row .page-link")
        self.assertTrue(links)
        page = int(links[-1].text.split()[-1])
        links[-1].click()
        here = self.browser.wait_for(
            "var r = document.querySelector('.row.here');"
            " return r && [r.id, r.getAttribute('aria-expanded')];",
            message="the bookmark's page link opened no row")
        self.assertEqual(here, ["page-%d" % page, "true"])
        # A click on a column sorts by it, a second the other way.
        header = self.browser.driver.find_element(
            "css selector", "#font-table th:nth-child(2)")
        names = "return Array.from(document.querySelectorAll(" \
            "'#font-table tbody tr')).map(function (tr) {" \
            " return tr.cells[1].textContent; });"
        shown = self.browser.run(names)
        self.browser.run("arguments[0].scrollIntoView({block: 'center'})",
                         header)
        header.click()
        ascending = self.browser.run(names)
        header.click()
        descending = self.browser.run(names)
        self.assertEqual(sorted(ascending), sorted(shown))
        collator = self.browser.run(
            "return arguments[0].slice().sort(function (a, b) {"
            " return a.localeCompare(b); });", shown)
        self.assertEqual(ascending, collator)
        self.assertEqual(descending, list(reversed(collator)))

    def test_hostile_document_runs_no_script(self):
        name = '"><img src=x onerror=alert(1)><script>alert(2)</script>'
        hostile = os.path.join(self.folder, name.replace("/", "%") + ".pdf")
        shutil.copy(os.path.join(q.FIXTURE_DIR, "html-hostile.pdf"), hostile)
        path, _ = self.report(hostile, ["-s=100"], name="hostile")
        self.load(path)
        from selenium.webdriver.common.keys import Keys
        # Every row with "alert" in its path or value is put in the DOM.
        box = self.browser.driver.find_element("id", "search")
        box.send_keys("alert", Keys.ENTER)
        count = int(self.browser.run(
            "return document.getElementById('count')"
            ".getAttribute('data-matches')"))
        self.assertGreaterEqual(count, 8)
        for _ in range(count):
            box.send_keys(Keys.ENTER)
        self.assert_quiet()
        shown = self.browser.run(
            "return [document.title, document.getElementById('title')"
            ".textContent, document.querySelector('main').textContent,"
            " document.querySelectorAll('img, iframe, object, embed').length,"
            " document.scripts.length]")
        title, heading, body, embedded, scripts = shown
        self.assertIn(name.replace("/", "%"), heading)
        self.assertIn(name.replace("/", "%"), title)
        for literal in ("<script>alert('title')</script>",
                        "\"><img src=x onerror=alert('author')>",
                        "</script><script>alert('subject')</script>",
                        "javascript:alert('keywords')",
                        # bytes below 0x20: the text report's hexadecimal form
                        "62 65 6c 6c 07 20 65 73 63 61 70 65",
                        "<img src=x onerror=alert('bookmark')>",
                        "<!--</script><script>alert(1)//",
                        "javascript:alert('uri')"):
            self.assertIn(literal, body)
        self.assertEqual(embedded, 0)
        self.assertEqual(scripts, 2)
        # Links made from paths stay links within the page.
        hrefs = self.browser.run(
            "return Array.from(document.querySelectorAll('a'))"
            ".map(function (a) { return a.getAttribute('href'); })")
        self.assertTrue(hrefs)
        for href in hrefs:
            self.assertTrue(href.startswith("#"), href)

    def test_broken_off_run_keeps_what_it_had(self):
        # A crash may leave the last record half written before the one
        # that says the run broke off: the page shows what came before,
        # and says so.
        path, _ = self.report(os.path.join(q.SOURCE_DIR, "samples",
                                           "hello.pdf"))
        with open(path, "rb") as page_file:
            page = page_file.read()
        data = q.data_text(page)
        half = data.index(b'[0,"pages[0]"') + 8
        broken = page.replace(data, data[:half] + b',\n["X"]]')
        with open(path, "wb") as out:
            out.write(broken)
        self.load(path)
        shown = self.browser.run(
            "return [document.getElementById('errors').hidden,"
            " document.getElementById('error-list').textContent,"
            " document.querySelector('td[data-path=filename]').textContent]")
        self.assertEqual(shown[0], False)
        self.assertIn("broke off", shown[1])
        self.assertTrue(shown[2].endswith("hello.pdf"))

    def test_batch_index_sorts_and_opens_each_page(self):
        # quillon-batch --html over the sample, a broken file, the corpus
        # and two hostile names: the index opens, sorts by a click on a
        # column, and a row's link opens that document's page.
        docs = os.path.join(self.folder, "batch")
        os.makedirs(os.path.join(docs, "x</script><script>alert(1)<"))
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        hostile = ['"><img src=x onerror=alert(1)>.pdf',
                   "x</script><script>alert(1)</script>.pdf"]
        for name in hostile:
            shutil.copy(hello, os.path.join(docs, name))
        with open(os.path.join(docs, "broken.pdf"), "wb") as f:
            f.write(b"%PDF-1.7\nthis is not a document\n")
        for document in self.sample_and_corpus():
            shutil.copy(document, docs)
        out = os.path.join(self.folder, "batch out")
        done = subprocess.run(
            [os.environ["QUILLON_BATCH"], "--html", "-j", "2", "-o", out,
             docs], env=dict(os.environ, QUILLON=q.EXE), capture_output=True,
            timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        summary = [line.split("\t") for line in
                   done.stdout.decode().split("\n")[1:-1]]
        self.load(os.path.join(out, "index.html"))

        table = ("return Array.from(document.querySelectorAll("
                 "'#documents tbody tr')).map(function (tr) {"
                 " return Array.from(tr.cells).map(function (td) {"
                 " return td.textContent; }); });")
        shown = self.browser.run(table)
        # The run's order, each document once, its summary values (file,
        # exit, pages, seconds), hostile names as literal text.
        self.assertEqual([[r[1], r[2], r[3], r[8]] for r in shown],
                         [[s[0], s[1], s[2], s[3]] for s in summary])
        for name in hostile:
            self.assertIn(os.path.join(docs, name), [r[1] for r in shown])
        self.assertEqual(self.browser.run(
            "return document.querySelectorAll('img, iframe, object, embed')"
            ".length + document.scripts.length"), 2)

        def click(column):
            header = self.browser.driver.find_element(
                "css selector", "#documents th[data-key=%s] button" % column)
            header.click()
            return self.browser.run(table)

        pages = click("pages")
        counted = [int(r[3]) for r in pages if r[3]]
        self.assertEqual(counted, sorted(counted))
        self.assertEqual(pages[-1][3], "")  # no count: last
        pages = click("pages")
        counted = [int(r[3]) for r in pages if r[3]]
        self.assertEqual(counted, sorted(counted, reverse=True))
        self.assertEqual(pages[-1][3], "")
        files = [r[1] for r in click("file")]
        self.assertEqual(files, self.browser.run(
            "return arguments[0].slice().sort(function (a, b) {"
            " return a.localeCompare(b); });", files))
        self.assert_quiet()

        # A row's link opens that document's page, beside the index.
        for name in hostile + ["hello.pdf"]:
            with self.subTest(name=name):
                self.load(os.path.join(out, "index.html"))
                link = [a for a in self.browser.driver.find_elements(
                    "css selector", "#documents td.file a")
                    if a.text == os.path.join(docs, name)]
                self.assertEqual(len(link), 1)
                link[0].click()
                # The click starts a navigation; the new page's script
                # marks it ready when it has run to its end.
                self.assertEqual(self.browser.wait_for(
                    "return location.pathname.endsWith('/index.html') ?"
                    " null : document.documentElement.getAttribute("
                    "'data-ready')",
                    message="the document's page did not run its script to"
                    " its end"), "true")
                self.assert_quiet()
                self.assertEqual(self.browser.run(
                    "return document.querySelector('td[data-path=filename]')"
                    ".textContent"), os.path.join(docs, name))

    def test_screenshot_for_the_manual(self):
        # The picture in README: a corpus document's page, searched for
        # BaseFont, the tree open at the first match.
        if not SCREENSHOT:
            self.skipTest("QUILLON_SCREENSHOT names no file")
        from selenium.webdriver.common.keys import Keys
        source = os.path.join(q.CORPUS_DIR, "pdftex-news.pdf")
        if not os.path.exists(source):
            source = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        # Reported by its bare name, so that no folder of this machine is
        # in the picture.
        name = os.path.basename(source)
        shutil.copy(source, os.path.join(self.folder, name))
        done = subprocess.run([q.EXE, "--html", name], cwd=self.folder,
                              capture_output=True, check=True, timeout=120)
        path = os.path.join(self.folder, "screenshot.html")
        with open(path, "wb") as out:
            out.write(done.stdout)
        self.load(path)
        box = self.browser.driver.find_element("id", "search")
        box.send_keys("BaseFont", Keys.ENTER)
        self.browser.driver.save_screenshot(SCREENSHOT)
        self.assertGreater(os.path.getsize(SCREENSHOT), 10000)


if __name__ == "__main__":
    unittest.main(verbosity=2)
