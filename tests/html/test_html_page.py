"""--html without a browser: the page's records tell the text report byte
for byte (the page loses nothing), the records cannot end or break the
element that holds them, and the page allows only its own script and
style."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

import quillon_html as q

# Flag sets that change what the report shows.
FLAG_SETS = [[], ["-e"], ["-m=4"], ["-m=10", "-s=1000"],
             ["--sections=pages", "--pages=1,z"]]


def hostile_fixture():
    return os.path.join(q.FIXTURE_DIR, "html-hostile.pdf")


class PageTellsTheTextReport(unittest.TestCase):

    def check(self, document, flags):
        text_status, text_out, _ = q.run(flags + [document])
        status, page, err = q.run(flags + ["--html", document])
        self.assertEqual(status, text_status, err)
        self.assertTrue(page.startswith(b"<!DOCTYPE html>"))
        self.assertTrue(page.endswith(b"</html>\n"))
        records = q.records(page)
        self.assertEqual(records[0][0], "start")
        self.assertEqual(q.as_text(records), q.after_banner(text_out))
        # The object nodes are exactly the object lines: every path and
        # type the JSON report has, in its order.
        _, json_out, _ = q.run(flags + ["--json", document])
        json_objects = [(r["path"].encode("utf-8"), r["type"], r["typeName"])
                        for r in q.json_records(json_out)
                        if r["record"] == "object"]
        self.assertEqual(q.object_lines(records), json_objects)

    def test_every_document_and_flag_set(self):
        documents = q.documents()
        self.assertGreater(len(documents), 20)
        for document in documents:
            flag_sets = FLAG_SETS
            if os.path.getsize(document) > 100000:
                flag_sets = FLAG_SETS[:3] + FLAG_SETS[4:]
            for flags in flag_sets:
                with self.subTest(document=os.path.basename(document),
                                  flags=flags):
                    self.check(document, flags)

    def test_usage_and_unreadable_document(self):
        # No document: the usage text, in a whole page.
        status, page, _ = q.run(["--html"])
        self.assertEqual(status, 0)
        self.assertEqual([r[0] for r in q.records(page)],
                         ["start"] + ["usage"] * 5)
        # A document that does not open: the text report's error line in
        # the page, the same exit code, and still a whole page.
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, "not-a.pdf")
            with open(broken, "wb") as out:
                out.write(b"%PDF-1.4\nnothing here\n")
            text_status, text_out, _ = q.run([broken])
            status, page, _ = q.run(["--html", broken])
        self.assertNotEqual(status, 0)
        self.assertEqual(status, text_status)
        self.assertTrue(page.endswith(b"</html>\n"))
        self.assertEqual(q.as_text(q.records(page)), q.after_banner(text_out))

    def test_refused_with_json(self):
        for args in (["--html", "--json"], ["--json", "--html"]):
            with self.subTest(args=args):
                status, out, err = q.run(
                    args + [os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")])
                self.assertEqual(status, 255)
                self.assertEqual(out, b"")
                self.assertIn(b"--json and --html", err)

    def test_warnings_counted_and_listed(self):
        damaged = os.path.join(q.FIXTURE_DIR, "lib-damaged-xref.pdf")
        _, _, text_err = q.run(["--warnings", damaged])
        listed = text_err.decode("utf-8").count("WARNING ")
        self.assertGreater(listed, 0)
        status, page, err = q.run(["--html", damaged])
        self.assertEqual(err, b"")
        records = q.records(page)
        self.assertIn(["n", listed], records)
        self.assertEqual([r for r in records if r[0] == "w"], [])
        status, page, err = q.run(["--html", "--warnings", damaged])
        records = q.records(page)
        self.assertEqual(len([r for r in records if r[0] == "w"]), listed)
        # Standard error tells them as the text report does.
        self.assertEqual(err, text_err)


class PageAfterACrash(unittest.TestCase):

    def test_crash_closes_the_page(self):
        # Sent SIGSEGV in the middle of a long report, the program still
        # ends the page: the records end with the one that says the run
        # broke off, the page with its script; status 255 as in the text
        # report.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        document = os.path.join(folder, "long.pdf")
        subprocess.run([os.environ["QUILLON_MAKE_BENCH_DOCUMENT"], document,
                        "1000"], check=True, capture_output=True)
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        process = subprocess.Popen([q.EXE, "--html", document],
                                   stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=environment)
        page = b""
        while len(page) < 256 * 1024:
            chunk = process.stdout.read(65536)
            self.assertTrue(chunk, "the report ended before the signal")
            page += chunk
        process.send_signal(signal.SIGSEGV)
        rest, err = process.communicate(timeout=120)
        page += rest
        self.assertEqual(process.returncode, 255)
        self.assertTrue(page.endswith(b"</html>\n"))
        self.assertTrue(q.data_text(page).endswith(b'["X"]]'))
        self.assertIn("内部エラー".encode("utf-8"), err)


class PageIsSafe(unittest.TestCase):
    """What the document holds cannot become markup or script."""

    def hostile_page(self, flags=()):
        # The file name is hostile too.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        name = os.path.join(folder, '"><img src=x onerror=alert(1)>'
                            '<script>alert(2)<!--\u2028.pdf')
        shutil.copy(hostile_fixture(), name)
        status, page, err = q.run(list(flags) + ["--html", name])
        self.assertEqual(status, 0, err)
        return page

    def test_records_cannot_end_their_element(self):
        for flags in ([], ["-m=10", "-s=1000"], ["-s=1000"]):
            with self.subTest(flags=flags):
                page = self.hostile_page(flags)
                data = q.data_text(page)
                # The element ends at the first "</script": nothing in the
                # records may look like a tag, a comment or a line end of
                # an older script grammar.
                for forbidden in (b"<", b">", b"&", "\u2028".encode(),
                                  "\u2029".encode()):
                    self.assertNotIn(forbidden, data)
                text = q.as_text(q.records(page)).decode("utf-8")
                # The texts came through whole.
                for literal in ("<script>alert('title')</script>",
                                "\"><img src=x onerror=alert('author')>",
                                "</script><script>alert('subject')</script>",
                                "javascript:alert('keywords')",
                                "\u2028LSE",
                                "<img src=x onerror=alert('bookmark')>",
                                "onerror=alert(1)><script>alert(2)<!--"):
                    self.assertIn(literal, text)
                # Only the page's own two elements are scripts.
                self.assertEqual(page.count(b"<script"), 2)

    def test_no_lone_surrogate_reaches_the_script(self):
        # A string with an unpaired UTF-16 surrogate reaches the records as
        # well-formed text: no string the script reads holds a surrogate.
        def strings(value):
            if isinstance(value, str):
                yield value
            elif isinstance(value, (list, dict)):
                for item in (value.values() if isinstance(value, dict)
                             else value):
                    yield from strings(item)
        records = q.records(self.hostile_page())
        producer = [r for r in records if isinstance(r[0], int)
                    and r[1] == "/Producer"]
        self.assertEqual(len(producer), 1)
        for text in strings(records):
            self.assertIsNone(re.search("[\ud800-\udfff]", text), text)

    def test_policy_allows_only_the_page_itself(self):
        page = self.hostile_page()
        policy = q.csp_sources(page)
        self.assertIsNotNone(policy)
        self.assertEqual(policy["default-src"], ["'none'"])
        for directive in ("connect-src", "frame-src", "form-action",
                          "img-src", "object-src", "base-uri"):
            self.assertEqual(policy[directive], ["'none'"], directive)
        scripts = [s for s in q.inline(page, b"script")]
        styles = q.inline(page, b"style")
        self.assertEqual(len(scripts), 1)
        self.assertEqual(len(styles), 1)
        self.assertEqual(policy["script-src"], [q.sha256_source(scripts[0])])
        self.assertEqual(policy["style-src"], [q.sha256_source(styles[0])])
        # Nothing is loaded from anywhere: no attribute names another file.
        template = page.replace(q.data_text(page), b"")
        self.assertIsNone(re.search(rb"\s(src|href|action|srcset)=", template))
        self.assertNotIn(b"<link", template)
        self.assertNotIn(b"@import", template)
        self.assertIsNone(re.search(rb"url\(", template))


class CodePages(unittest.TestCase):

    def test_code_page_932_gives_the_same_page(self):
        # The page is UTF-8 whatever the code page: under SJIS a document
        # gives the same records as under UTF-8, its texts that code page
        # 932 cannot hold (the outline document's "\u00a9" and "\u2013",
        # the umlauts of the fixture) included. Strings shown in
        # hexadecimal are left out: they are the code page's bytes.
        documents = [d for d in q.documents()
                     if not d.startswith(q.FIXTURE_DIR + os.sep)]
        documents.append(os.path.join(q.FIXTURE_DIR, "lib-basic.pdf"))
        for document in documents:
            with self.subTest(document=os.path.basename(document)):
                _, utf8, _ = q.run(["--html", document])
                status, sjis, err = q.run(["--html", document],
                                          env=q.CP932_ENV)
                self.assertEqual(status, 0, err)
                self.assertEqual(q.records(sjis), q.records(utf8))


if __name__ == "__main__":
    unittest.main()
