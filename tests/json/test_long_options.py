"""The long options end to end: what each one changes, what a bad value
does, and that a run without them prints what it always printed."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

import hostile_pages
import quillon_json as q

HELLO = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
TEXT_VALUES = os.path.join(q.FIXTURE_DIR, "json-text-values.pdf")
DAMAGED_XREF = os.path.join(q.FIXTURE_DIR, "lib-damaged-xref.pdf")
DAMAGED_PAGES = os.path.join(q.FIXTURE_DIR, "json-damaged-pages.pdf")
FIVE_PAGES = os.path.join(q.FIXTURE_DIR, "lib-pages.pdf")
REPAIRED_EXIT = 10
OPTION_ERROR_EXIT = 255


def objects(records):
    return {r["path"]: r for r in records if r["record"] == "object"}


def page_numbers(records):
    return [r["page"] for r in records if r["record"] == "page"]


class JsonValues(unittest.TestCase):

    def test_forged_title_is_one_record(self):
        status, out, _ = q.run(["--json", TEXT_VALUES])
        self.assertEqual(status, 0)
        records = q.records(out)
        title = objects(records)["/Info/Title"]
        self.assertEqual(title["value"],
                         "Invoice\n /Root/OpenAction/S=<3:name>Launch")
        # The action the title pretends exists is in no record of its own.
        self.assertFalse([r for r in records if "OpenAction" in
                          r.get("path", "")])
        self.assertEqual(sum(b"OpenAction" in line
                             for line in out.split(b"\n")), 1)

    def test_values_that_are_not_text(self):
        for env in (q.UTF8_ENV, q.CP932_ENV):
            with self.subTest(env=env):
                status, out, _ = q.run(["--json", TEXT_VALUES], env=env)
                self.assertEqual(status, 0)
                found = objects(q.records(out))
                cases = [
                    # control bytes: the UTF-8 bytes in hexadecimal
                    ("/Info/Subject", "hex", "01020341c3bf"),
                    ("/Info/Keywords", "hex", "7461620968657265"),
                    # an unpaired surrogate reads as U+FFFD
                    ("/Info/Author", "value", "\ufffdA"),
                    # text beyond the code page stays UTF-8 under cp932
                    ("/Info/Creator", "value", "Grüße"),
                    ("/Info/Producer", "value", 'say "hi" \\ back'),
                    ("/Root/Lang", "value", "Café"),
                    # the stream's own bytes, its zero byte included
                    ("pages[0]/Contents[0]", "hex", "610062"),
                    ("pages[0]/Contents[1]", "content", "binary"),
                ]
                for path, field, expected in cases:
                    self.assertEqual(found[path].get(field), expected, path)
                    other = {"hex", "value", "content"} - {field}
                    self.assertFalse(other & set(found[path]), path)

    def test_object_ids_join_their_objects(self):
        status, out, _ = q.run(["--json", "-m=4", HELLO])
        self.assertEqual(status, 0)
        records = q.records(out)
        for before, record in zip(records, records[1:]):
            if record["record"] == "object":
                self.assertEqual(before["record"], "id")
                self.assertEqual(before["path"], record["path"])
                self.assertEqual(before["id"], record["id"])
        self.assertEqual(objects(records)["/Root"]["id"], 1)

    def test_errors_are_one_json_object_with_the_same_exit_code(self):
        missing = os.path.join(tempfile.gettempdir(), "no-such-file.pdf")
        # A --pages error prints nothing on standard output before it.
        cases = [
            ([missing], 1, {"code": 0x3001, "number": 1101,
                            "function": "PDF_open_pdi_document"}, True),
            (["-k=/no/such/keys.txt", HELLO], 255, {"code": -1}, True),
            (["--pages=9", HELLO], 255, {"code": -1}, False),
            (["--pages=x", HELLO], 255, {"code": -1}, False),
            (["-d", "--pages=9", HELLO], 255, {"code": -1}, False),
        ]
        for args, exit_code, fields, starts in cases:
            with self.subTest(args=args):
                text_status, text_out, _ = q.run(args)
                self.assertEqual(bool(text_out), starts)
                status, out, err = q.run(["--json"] + args)
                self.assertEqual(status, exit_code)
                self.assertEqual(text_status, exit_code)
                errors = q.records(err)
                self.assertEqual(len(errors), 1)
                for key, value in fields.items():
                    self.assertEqual(errors[0][key], value)
                self.assertTrue(errors[0].get("message"))
                if starts:
                    self.assertEqual(q.records(out)[0]["record"], "start")
                else:
                    self.assertEqual(out, b"")


class PageSelection(unittest.TestCase):

    def pages(self, document, selection, extra=()):
        status, out, err = q.run(["--json", "--pages=" + selection] +
                                 list(extra) + [document])
        self.assertEqual(status, 0, err)
        return page_numbers(q.records(out))

    def test_ranges(self):
        status, out, _ = q.run(["--json", "--sections=pages", FIVE_PAGES])
        count = q.records(out)[1]["pages"]
        self.assertGreaterEqual(count, 3)
        last = count
        cases = [
            ("1", [1]),
            ("z", [last]),
            ("r1", [last]),
            ("r2-z", [last - 1, last]),
            ("z-1", list(range(1, last + 1))),
            ("2,1,2", [1, 2]),
            ("1-z:odd", list(range(1, last + 1, 2))),
            ("1-z:even", list(range(2, last + 1, 2))),
            ("3-1:odd", [1, 3]),
        ]
        for selection, expected in cases:
            with self.subTest(selection=selection):
                self.assertEqual(self.pages(FIVE_PAGES, selection), expected)

    def test_pages_not_asked_for_are_not_walked(self):
        status, out, _ = q.run(["--json", "--pages=2", FIVE_PAGES])
        paths = [r["path"] for r in q.records(out) if "path" in r]
        self.assertTrue(any(p.startswith("pages[1]") for p in paths))
        self.assertFalse([p for p in paths if p.startswith("pages[")
                          and not p.startswith("pages[1]")])
        # The text report's page lines are those of the full report.
        _, full, _ = q.run(["--sections=pages", FIVE_PAGES])
        _, one, _ = q.run(["--sections=pages", "--pages=2", FIVE_PAGES])
        block = one.split(b"\n", 4)[4]
        self.assertIn(block, full)

    def test_every_page_asked_for_is_the_full_report(self):
        # With --pages the count and the pages come from the page tree read
        # straight from the file where it allows (the five-page fixture: a
        # loop, repeats, a string among the kids), else from the walk of
        # every page (the damaged one): either way the same bytes.
        for document in (FIVE_PAGES, DAMAGED_PAGES):
            with self.subTest(document=os.path.basename(document)):
                _, full, _ = q.run(["--sections=pages", document])
                _, every, _ = q.run(["--sections=pages", "--pages=1-z",
                                     document])
                self.assertEqual(every, full)

    def test_hostile_page_trees_read_as_the_full_report(self):
        # Documents aimed at a second reading of the page tree: --pages
        # shows each page as the full report does, whole or one by one.
        folder = tempfile.mkdtemp(prefix="quillon_pages_")
        try:
            for name, data in hostile_pages.documents():
                with self.subTest(name):
                    path = os.path.join(folder, "hostile.pdf")
                    with open(path, "wb") as f:
                        f.write(data)
                    status, full, err = q.run(["--sections=pages", path])
                    self.assertEqual(status, 0, err)
                    _, every, _ = q.run(["--sections=pages", "--pages=1-z",
                                         path])
                    self.assertEqual(every, full)
                    status, out, _ = q.run(["--json", "--sections=pages",
                                            path])
                    count = q.records(out)[1]["pages"]
                    for number in range(1, count + 1):
                        _, one, _ = q.run(["--sections=pages",
                                           "--pages=%d" % number, path])
                        block = one.split(b"\n", 4)[4]
                        self.assertIn(block, full)
        finally:
            shutil.rmtree(folder)

    def test_damaged_page_tree(self):
        # A missing page object, a loop back to the root, a string among
        # the kids and a page with a text in its box: the tree's readable
        # pages are counted, and each is reported on its own.
        status, out, _ = q.run(["--json", "--sections=pages", DAMAGED_PAGES])
        self.assertEqual(status, 0)
        count = q.records(out)[1]["pages"]
        for page in range(1, count + 1):
            with self.subTest(page=page):
                self.assertEqual(self.pages(DAMAGED_PAGES, str(page)), [page])
        self.assertEqual(self.pages(DAMAGED_PAGES, "z-1"),
                         list(range(1, count + 1)))
        status, _, err = q.run(["--pages=%d" % (count + 1), DAMAGED_PAGES])
        self.assertEqual(status, OPTION_ERROR_EXIT)
        self.assertIn(b"names no page", err)

    def test_bad_ranges_end_before_the_report(self):
        for selection in ["0", "abc", "1-", "1,,2", "-3", "1:odd:even",
                          "2:all", "99999999999", "r0", ""]:
            with self.subTest(selection=selection):
                status, out, err = q.run(["--pages=" + selection, HELLO])
                self.assertEqual(status, OPTION_ERROR_EXIT)
                self.assertIn(b"ERROR: --pages", err)
                self.assertNotIn(b"File information", out)


class SectionSelection(unittest.TestCase):

    def test_sections(self):
        cases = [
            ("fonts,pages", ["fonts", "pages"]),
            ("pages,file", ["file", "pages"]),
            ("other", ["other"]),
            ("file,encrypt,fonts,bookmarks,names,images,other,pages",
             ["file", "encrypt", "fonts", "bookmarks", "names", "images",
              "other", "pages"]),
        ]
        for selection, expected in cases:
            with self.subTest(selection=selection):
                status, out, _ = q.run(["--json", "--sections=" + selection,
                                        HELLO])
                self.assertEqual(status, 0)
                records = q.records(out)
                self.assertEqual([r["section"] for r in records
                                  if r["record"] == "heading"], expected)
                if "pages" not in expected:
                    self.assertEqual(page_numbers(records), [])

    def test_unknown_section(self):
        status, _, err = q.run(["--sections=file,page", HELLO])
        self.assertEqual(status, OPTION_ERROR_EXIT)
        self.assertIn(b'"page" is not a section', err)


class PasswordFile(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quillon_password_")
        cls.password = "open {sesame} \\ now"
        cls.encrypted = os.path.join(cls.folder, "locked.pdf")
        subprocess.run(["qpdf", "--encrypt", cls.password, "owner-pw", "256",
                        "--", HELLO, cls.encrypted], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_password_from_a_file_and_from_standard_input(self):
        line = self.password.encode()
        cases = [
            ("file, LF", [self.write("lf", line + b"\n")], None),
            ("file, CR LF, more lines",
             [self.write("crlf", line + b"\r\nsecond\n")], None),
            ("file, no line end", [self.write("bare", line)], None),
            ("standard input", ["-"], line + b"\nrest\n"),
        ]
        for name, files, stdin in cases:
            with self.subTest(name):
                status, out, err = q.run(
                    ["--json", "--password-file=" + files[0],
                     self.encrypted], stdin=stdin)
                self.assertEqual(status, 0, err)
                found = objects(q.records(out))
                self.assertEqual(found["encrypt/description"]["value"],
                                 "AES-256")

    def test_wrong_missing_or_doubled_password(self):
        too_long = self.write("long", b"x" * 300 + b"\n")
        # The password's first bytes, then a zero byte: never cut and tried.
        zero = self.write("zero", self.password.encode() + b"\0x\n")
        wrong = self.write("wrong", b"not it\n")
        cases = [
            (["--password-file=" + wrong], 1, b"password is wrong"),
            (["--password-file=" + os.path.join(self.folder, "none")],
             OPTION_ERROR_EXIT, b"cannot open the password file"),
            (["--password-file=" + too_long], OPTION_ERROR_EXIT,
             b"longer than 255 bytes"),
            (["--password-file=" + zero], OPTION_ERROR_EXIT,
             b"holds a zero byte"),
            (["-p=x", "--password-file=" + wrong], OPTION_ERROR_EXIT,
             b"both give a password"),
        ]
        for args, exit_code, message in cases:
            with self.subTest(args=args):
                status, out, err = q.run(args + [self.encrypted])
                self.assertEqual(status, exit_code)
                self.assertIn(message, out + err)
                self.assertNotIn(b"not it", out + err)


class WarningsAndStrict(unittest.TestCase):

    def test_damaged_document(self):
        status, out, err = q.run(["--warnings", DAMAGED_XREF])
        self.assertEqual(status, 0)
        lines = err.decode().splitlines()
        self.assertTrue(lines)
        for number, line in enumerate(lines, 1):
            self.assertTrue(line.startswith("WARNING %d" % number), line)
        self.assertIn("WARNING 2 (offset 12345): xref not found", lines)
        # The warnings go to standard error only: the report is unchanged.
        _, plain, _ = q.run([DAMAGED_XREF])
        self.assertEqual(out, plain)

        status, out, err = q.run(["--json", "--warnings", DAMAGED_XREF])
        warnings = q.records(err)
        self.assertEqual([w["number"] for w in warnings],
                         list(range(1, len(lines) + 1)))
        self.assertEqual(warnings[1]["offset"], 12345)

    def test_strict_exit_code(self):
        missing = os.path.join(tempfile.gettempdir(), "no-such-file.pdf")
        cases = [
            (["--strict", DAMAGED_XREF], REPAIRED_EXIT),
            (["--strict", "--json", "--warnings", DAMAGED_XREF],
             REPAIRED_EXIT),
            ([DAMAGED_XREF], 0),
            (["--warnings", DAMAGED_XREF], 0),
            (["--strict", HELLO], 0),
            (["--strict", TEXT_VALUES], 0),
            # an error keeps its own code
            (["--strict", missing], 1),
        ]
        for args, exit_code in cases:
            with self.subTest(args=args):
                status, _, _ = q.run(args)
                self.assertEqual(status, exit_code)


class CommandLine(unittest.TestCase):

    def test_without_long_options_nothing_changes(self):
        # Arguments that only look like the long options stay bare
        # arguments, ignored as before.
        for document in (HELLO, DAMAGED_XREF, TEXT_VALUES):
            _, expected, expected_err = q.run([document])
            for extra in (["--x"], ["--JSON", "--page=1", "--jsonl"],
                          ["--pages1", "--warnings-all", "--strictly"]):
                with self.subTest(document=document, extra=extra):
                    status, out, err = q.run(extra + [document])
                    self.assertEqual(status, 0)
                    self.assertEqual(out, expected)
                    self.assertEqual(err, expected_err)

    def test_help_names_every_option(self):
        status, out, err = q.run(["--help", "-f=whatever.pdf"])
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        lines = out.decode().splitlines()
        for option in ["-f=", "-p=", "-k=", "-t ", "-d ", "-e ", "-s=", "-m=",
                       "-? ", "--json", "--pages=", "--sections=",
                       "--password-file=", "--warnings", "--strict",
                       "--help", "--version", "document.pdf"]:
            self.assertEqual(len([l for l in lines
                                  if l.strip().startswith(option)]), 1,
                             option)

    def test_version(self):
        status, out, _ = q.run(["--version"])
        self.assertEqual(status, 0)
        self.assertRegex(out.decode(), r"^Quillon 3\.1\.2, PDF library .*qpdf")
        status, out, _ = q.run(["--version", "--json"])
        start, = q.records(out)
        self.assertEqual(start["version"], "3.1.2")

    def test_long_options_with_wrong_values(self):
        for args in (["--json=yes"], ["--pages"], ["--sections="],
                     ["--password-file"], ["--strict=1"]):
            with self.subTest(args=args):
                status, out, err = q.run(args + [HELLO])
                self.assertEqual(status, OPTION_ERROR_EXIT)
                self.assertIn(b"ERROR: " + args[0].split("=")[0].encode(),
                              err)


if __name__ == "__main__":
    unittest.main()
