"""quillon-batch: many documents through GNU parallel, one JSON Lines file
each, a summary table and its totals, and a run that goes on after an
interruption. The runs over several machines are in test_batch_workers.py
(they need sshd and network namespaces)."""

import base64
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.parse

import quillon_json as q

BATCH = os.environ["QUILLON_BATCH"]
COLUMNS = ["file", "exit", "pages", "seconds", "warnings", "pdf_version",
           "encrypted", "linearized", "fonts_not_embedded", "producer", "note"]


def one_page_pdf(info, version=b"1.4"):
    """A one-page document whose /Info dictionary holds `info` (bytes)."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
               b"<< " + info + b" >>"]
    out = b"%PDF-" + version + b"\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += (b"trailer\n<< /Size %d /Root 1 0 R /Info 4 0 R >>\n"
            b"startxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref))
    return out


INDEX_DATA = re.compile(
    rb'<script type="application/json" id="batch-index">(.*?)</script>', re.S)
PAGE_DATA = re.compile(
    rb'<script type="application/json" id="quillon-report">(.*?)</script>',
    re.S)


def index_rows(out):
    """The rows of out/index.html by file, each a dict of its values; and
    the page's bytes."""
    with open(os.path.join(out, "index.html"), "rb") as f:
        page = f.read()
    data = json.loads(INDEX_DATA.search(page).group(1).decode("utf-8"))
    keys = ["number", "file", "href", "exit", "pages", "pdf_version",
            "encrypted", "fonts_not_embedded", "warnings", "seconds", "note"]
    rows = [dict(zip(keys, row)) for row in data["rows"]]
    return rows, page


def page_filename(page):
    """The file name a --html page reports, or None for a document that
    did not open."""
    records = json.loads(PAGE_DATA.search(page).group(1).decode("utf-8"))
    names = [r[4] for r in records if r[:2] == [0, "filename"]]
    return names[0] if names else None


def descendants(pid):
    """The processes below `pid` (read from /proc)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def running_with(text):
    """Whether a process runs whose command line holds `text`."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if text.encode() in f.read():
                    return True
        except OSError:
            pass
    return False


def kill_all(pids, sig=signal.SIGKILL):
    """Sends `sig` to each process that is still there."""
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass


class Batch(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillon_batch_")
        self.docs = os.path.join(self.folder, "docs")
        os.makedirs(os.path.join(self.docs, "sub"))
        shutil.copy(os.path.join(q.FIXTURE_DIR, "lib-damaged-xref.pdf"),
                    os.path.join(self.docs, "-looks like a switch.pdf"))
        shutil.copy(os.path.join(q.FIXTURE_DIR, "lib-pages.pdf"),
                    os.path.join(self.docs, "sub", "Pages.PDF"))
        with open(os.path.join(self.docs, "broken.pdf"), "wb") as f:
            f.write(b"%PDF-1.7\nthis is not a document\n")
        with open(os.path.join(self.docs, "notes.txt"), "wb") as f:
            f.write(b"not a PDF and not listed from the folder\n")
        self.out = os.path.join(self.folder, "out folder")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def batch(self, args, stdin=None, cwd=None):
        """Runs quillon-batch; the summary's rows by file, each a list of
        the columns after the file."""
        env = dict(os.environ, QUILLON=q.EXE)
        done = subprocess.run([BATCH, "-o", self.out, "-j", "2"] + args,
                              input=stdin, capture_output=True, env=env,
                              timeout=600, cwd=cwd)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.stderr = done.stderr.decode()
        with open(os.path.join(self.out, "summary.tsv"), "rb") as f:
            lines = f.read().decode("utf-8", "surrogateescape") \
                .split("\n")[:-1]
        self.assertEqual(lines[0].split("\t"), COLUMNS)
        rows = [row.split("\t") for row in lines[1:]]
        self.assertTrue(all(len(row) == len(COLUMNS) for row in rows), rows)
        files = [row[0] for row in rows]
        self.assertEqual(len(files), len(set(files)))
        return {row[0]: row[1:] for row in rows}

    def column(self, rows, name):
        index = COLUMNS.index(name) - 1
        return {file: row[index] for file, row in rows.items()}

    def test_folder_arguments_and_standard_input(self):
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        rows = self.batch([self.docs, "-"],
                          stdin=(hello + "\n").encode())
        damaged = os.path.join(self.docs, "-looks like a switch.pdf")
        pages = os.path.join(self.docs, "sub", "Pages.PDF")
        broken = os.path.join(self.docs, "broken.pdf")
        self.assertEqual(sorted(rows), sorted([damaged, pages, broken,
                                               hello]))
        exit_code, page_count, seconds, warnings = rows[damaged][:4]
        self.assertEqual((exit_code, page_count), ("0", "1"))
        self.assertGreater(int(warnings), 0)
        self.assertGreaterEqual(float(seconds), 0)
        self.assertEqual(rows[broken][0], "1")  # the run went on
        self.assertEqual(rows[hello][:2], ["0", "1"])

        # Every report and error file holds valid records.
        reports = [n for n in os.listdir(self.out) if n.endswith(".jsonl")]
        self.assertEqual(len(reports), 8)
        for name in reports:
            with open(os.path.join(self.out, name), "rb") as f:
                records = q.records(f.read())
            if not name.endswith(".err.jsonl"):
                self.assertEqual(records[0]["record"], "start")

    def make_kinds(self):
        """Documents that each show one column of the summary; their
        expected (exit, pages, pdf_version, encrypted, linearized,
        fonts_not_embedded, producer) by file."""
        kinds = os.path.join(self.folder, "kinds")
        os.makedirs(kinds)

        def path(name):
            return os.path.join(kinds, name)

        def qpdf(*args):
            subprocess.run(["qpdf"] + list(args), check=True)

        with open(path("control bytes.pdf"), "wb") as f:
            f.write(one_page_pdf(b"/Producer (Tab\\there \\(x\\) \"q\")",
                                 b"1.7"))
        # A line separator (U+2028) and a C1 control (U+0085) are line
        # ends to some readers of a table.
        with open(path("utf-16.pdf"), "wb") as f:
            f.write(one_page_pdf(
                b"/Producer <FEFF00470072007500DF0065202800850021>"))
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        qpdf("--linearize", hello, path("linearized.pdf"))
        qpdf("--encrypt", "", "owner", "256", "--", hello,
             path("encrypted.pdf"))
        qpdf("--encrypt", "user", "owner", "256", "--", hello,
             path("password.pdf"))
        shutil.copy(os.path.join(q.FIXTURE_DIR, "coll-font-kinds.pdf"),
                    path("fonts.pdf"))
        with open(path("broken.pdf"), "wb") as f:
            f.write(b"%PDF-1.7\nthis is not a document\n")
        # A named pipe with no writer: quillon waits on it for ever.
        os.mkfifo(path("hangs.pdf"))
        return {
            path("control bytes.pdf"):
                ("0", "1", "1.7", "no", "no", "0", 'Tab?here (x) "q"'),
            path("utf-16.pdf"):
                ("0", "1", "1.4", "no", "no", "0", "Gru\u00dfe??!"),
            path("linearized.pdf"): ("0", "1", "1.7", "no", "yes", "1", None),
            path("encrypted.pdf"):
                ("0", "1", "1.7 extension level 8", "yes", "no", "1", None),
            path("password.pdf"): ("1", "", "", "yes", "", "", ""),
            path("fonts.pdf"): ("0", "1", None, "no", "no", "5", None),
            path("broken.pdf"): ("1", "", "", "", "", "", ""),
            path("hangs.pdf"): ("timeout", "", "", "", "", "", ""),
        }

    def test_summary_columns_and_totals(self):
        expected = self.make_kinds()
        rows = self.batch(["-t", "1", "-"],
                          stdin="".join(f + "\n" for f in expected).encode())
        names = ["exit", "pages", "pdf_version", "encrypted", "linearized",
                 "fonts_not_embedded", "producer"]
        for file, want in expected.items():
            got = [rows[file][COLUMNS.index(name) - 1] for name in names]
            for name, value, wanted in zip(names, got, want):
                if wanted is not None:
                    self.assertEqual(value, wanted, (file, name))
        hangs = [f for f in expected if f.endswith("hangs.pdf")][0]
        self.assertGreaterEqual(float(self.column(rows, "seconds")[hangs]), 1)
        self.assertIn("time limit", self.column(rows, "note")[hangs])

        # The totals over the same run.
        done = subprocess.run([BATCH, "-o", self.out, "--stats"],
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().splitlines()
        totals = {line[:30].strip(): line[30:].strip() for line in lines
                  if not line.startswith(" ") and ":" not in line}
        self.assertEqual(totals, {
            "documents": "8", "pages": "5", "failed (exit code not 0)": "3",
            "encrypted": "2", "with fonts not embedded": "3",
            "needing repair (warnings)": str(sum(
                int(w) > 0 for w in self.column(rows, "warnings").values()))})
        self.assertIn("  exit 1                       2", lines)
        self.assertIn("  timeout                      1", lines)
        slowest = lines[lines.index("slowest ten (seconds):") + 1:]
        self.assertEqual(len(slowest), 8)
        self.assertTrue(slowest[0].endswith(hangs), slowest)

    def test_long_names_are_cut_and_stay_apart(self):
        # Two names of 254 bytes that differ only at their ends, in two-
        # byte characters: cut, they would be the same but for the number.
        # quillon takes names up to 255 bytes: given from their folder.
        long_a = "\u00e9" * 121 + "a1.pdf"
        long_b = "\u00e9" * 121 + "b1.pdf"
        for name in (long_a, long_b):
            shutil.copy(os.path.join(q.SOURCE_DIR, "samples", "hello.pdf"),
                        os.path.join(self.docs, name))
        rows = self.batch([long_a, long_b], cwd=self.docs)
        self.assertEqual([rows[f][:2] for f in (long_a, long_b)],
                         [["0", "1"], ["0", "1"]])
        outputs = [n for n in os.listdir(self.out) if n.endswith("jsonl")]
        self.assertEqual(len(outputs), 4)
        for name in outputs:
            self.assertLessEqual(len(name.encode()), 255, name)
            self.assertTrue(name.startswith(("1-\u00e9", "2-\u00e9")), name)
            with open(os.path.join(self.out, name), "rb") as f:
                records = q.records(f.read())
            if not name.endswith(".err.jsonl"):
                filename, = [r["value"] for r in records
                             if r.get("path") == "filename"]
                self.assertIn(filename, (long_a, long_b))

    def test_a_failure_of_the_wrapper_is_a_row_of_its_own(self):
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        copy = os.path.join(self.docs, "hello.pdf")
        shutil.copy(hello, copy)
        # The report's name is taken by a folder: quillon-batch cannot
        # write it, which is not quillon's exit code 1.
        os.makedirs(os.path.join(self.out, "1-hello.pdf.jsonl"))
        rows = self.batch([hello, copy])
        self.assertEqual(rows[hello][0], "not read")
        self.assertIn("1-hello.pdf.jsonl", self.column(rows, "note")[hello])
        self.assertEqual(rows[copy][:2], ["0", "1"])
        self.assertIn("not read", self.stderr)
        self.assertIn(hello, self.stderr)

    def test_a_missing_program_ends_the_run_before_it_starts(self):
        env = dict(os.environ, QUILLON=os.path.join(self.folder, "none"))
        done = subprocess.run([BATCH, "-o", self.out, self.docs],
                              capture_output=True, env=env, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"is not a program", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "summary.tsv")))

    def test_resume_reports_only_what_is_missing(self):
        self.batch([self.docs])
        joblog = os.path.join(self.out, "joblog")
        with open(joblog) as f:
            finished = f.read().splitlines()
        self.assertEqual(len(finished), 4)  # a header and three documents
        # As if the run had been stopped before the last document ended
        # (the job log is in the order the jobs ended).
        with open(joblog, "w") as f:
            f.write("\n".join(line for line in finished
                              if not line.startswith("3\t")) + "\n")
        last = [n for n in os.listdir(self.out) if n.startswith("3")]
        for name in last:
            os.remove(os.path.join(self.out, name))
        first = os.path.join(self.out, sorted(
            n for n in os.listdir(self.out) if n.startswith("1-")
            and not n.endswith(".err.jsonl"))[0])
        before = os.stat(first).st_mtime_ns

        rows = self.batch(["--resume"])
        self.assertEqual(len(rows), 3)
        self.assertEqual(os.stat(first).st_mtime_ns, before)
        self.assertTrue([n for n in os.listdir(self.out)
                         if n.startswith("3-")])

    def test_killed_and_resumed_reports_each_document_once(self):
        many = os.path.join(self.folder, "many")
        os.makedirs(many)
        fixtures = sorted(n for n in os.listdir(q.FIXTURE_DIR)
                          if n.endswith(".pdf"))
        for n in range(60):
            shutil.copy(os.path.join(q.FIXTURE_DIR, fixtures[n % len(fixtures)]),
                        os.path.join(many, "%02d.pdf" % n))
        joblog = os.path.join(self.out, "joblog")

        def finished():
            try:
                with open(joblog) as f:
                    return [l.split("\t")[0] for l in f.read().splitlines()[1:]]
            except FileNotFoundError:
                return []

        env = dict(os.environ, QUILLON=q.EXE)
        process = subprocess.Popen([BATCH, "-o", self.out, "-j", "2", many],
                                   env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        while len(finished()) < 5:
            self.assertIsNone(process.poll(), "the run ended before the kill")
            time.sleep(0.01)
        # Everything the run started dies at once, as in a power cut.
        kill_all([process.pid] + descendants(process.pid))
        process.wait()
        while running_with(self.out):
            time.sleep(0.05)
        before = finished()
        self.assertLess(len(before), 60)

        rows = self.batch(["--resume"])
        self.assertEqual(sorted(rows), sorted(
            os.path.join(many, n) for n in os.listdir(many)))
        after = finished()
        self.assertEqual(after[:len(before)], before)
        self.assertEqual(len(after), len(set(after)))  # no job done twice
        self.assertTrue(all(row[0] != "not finished" for row in rows.values()))
        for name in os.listdir(many):
            number = int(name[:2]) + 1
            with open(os.path.join(self.out, "%d-%s.jsonl" % (number, name)),
                      "rb") as f:
                self.assertEqual(q.records(f.read())[0]["record"], "start")

    def check_index(self, rows):
        """The index lists each document of the summary `rows` once with
        its values, and links every document that has a page to it;
        returns the index's rows by file."""
        listed, page = index_rows(self.out)
        self.assertEqual([r["number"] for r in listed],
                         list(range(1, len(rows) + 1)))
        # Bytes that are not UTF-8 are U+FFFD in the index.
        rows = {f.encode("utf-8", "surrogateescape").decode("utf-8", "replace"):
                row for f, row in rows.items()}
        self.assertEqual(sorted(r["file"] for r in listed), sorted(rows))
        for row in listed:
            summary = rows[row["file"]]
            for name in ("exit", "pages", "pdf_version", "encrypted",
                         "fonts_not_embedded", "warnings", "seconds", "note"):
                self.assertEqual(row[name], summary[COLUMNS.index(name) - 1],
                                 (row["file"], name))
            if row["href"] is None:
                continue
            # A relative link, its bytes percent-encoded, to the page the
            # batch wrote beside the index.
            self.assertRegex(row["href"], r"^%d-[A-Za-z0-9._~%%-]+\.html$"
                             % row["number"])
            name = urllib.parse.unquote_to_bytes(row["href"])
            self.assertLessEqual(len(name), 255)
            with open(os.path.join(self.out.encode(), name), "rb") as f:
                document_page = f.read()
            self.assertTrue(document_page.endswith(b"</html>\n"))
            # (A name the summary had to change is the page's own test.)
            if row["exit"] == "0" and not set("?\ufffd") & set(row["file"]):
                self.assertEqual(page_filename(document_page), row["file"])
        # Self-contained, and no text of a row can become markup: the
        # policy allows the page's one inline script and one style, by
        # their hashes.
        scripts = re.findall(rb"<script>(.*?)</script>", page, re.S)
        styles = re.findall(rb"<style>(.*?)</style>", page, re.S)
        self.assertEqual((len(scripts), len(styles)), (1, 1))
        self.assertEqual(page.count(b"<script"), 2)
        policy = re.search(rb'http-equiv="Content-Security-Policy" '
                           rb'content="([^"]*)"', page).group(1).decode()
        for name, content in (("script-src", scripts[0]),
                              ("style-src", styles[0])):
            digest = base64.b64encode(hashlib.sha256(content).digest())
            self.assertIn("%s 'sha256-%s';" % (name, digest.decode()),
                          policy)
        self.assertIn("default-src 'none'", policy)
        data = INDEX_DATA.search(page).group(1)
        for byte in (b"<", b">", b"&", "\u2028".encode(), "\u2029".encode()):
            self.assertNotIn(byte, data)
        return {row["file"]: row for row in listed}

    def test_html_pages_and_their_index(self):
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        hostile = ['"><img src=x onerror=alert(1)>.pdf',
                   os.path.join("x</script><script>alert(1)<",
                                "script>.pdf"),
                   # A line separator, a tab and bytes that are not UTF-8.
                   "line\u2028sep\tarated \udcff.pdf",
                   # Cut to fit, with a page's suffix within 255 bytes.
                   "\u00e9" * 121 + "a1.pdf"]
        os.makedirs(os.path.join(self.docs, "x</script><script>alert(1)<"))
        for name in hostile:
            shutil.copy(hello, os.path.join(self.docs, name))
        hangs = os.path.join(self.folder, "hangs.pdf")
        os.mkfifo(hangs)
        rows = self.batch(["--html", "-t", "1", self.docs, "-"],
                          stdin=(hangs + "\n").encode())
        listed = self.check_index(rows)
        self.assertEqual(len(listed), 8)
        self.assertEqual(listed[hangs]["exit"], "timeout")
        self.assertIsNone(listed[hangs]["href"])
        # Every other document, the broken one and the one whose name is
        # too long for quillon too, has its page.
        linked = [f for f, row in listed.items() if row["href"]]
        self.assertEqual(len(linked), 7)
        pages = [n for n in os.listdir(self.out) if n.endswith(".html")]
        self.assertEqual(len(pages), 8)  # and the index
        # The index shows the names as the summary does (a line end or a
        # tab as "?"); a byte that is not UTF-8 as U+FFFD.
        odd = [f for f in listed if f.startswith(os.path.join(
            self.docs, "line"))]
        self.assertEqual(odd, [os.path.join(
            self.docs, "line?sep?arated \ufffd.pdf")])

    def test_html_survives_resume(self):
        # The first run asks for pages; the resumed one need not repeat it.
        self.batch(["--html", self.docs])
        joblog = os.path.join(self.out, "joblog")
        with open(joblog) as f:
            finished = f.read().splitlines()
        with open(joblog, "w") as f:
            f.write("\n".join(line for line in finished
                              if not line.startswith("3\t")) + "\n")
        for name in os.listdir(self.out):
            if name.startswith("3-") or name == "index.html":
                os.remove(os.path.join(self.out, name))
        first = [n for n in os.listdir(self.out)
                 if n.startswith("1-") and n.endswith(".html")]
        self.assertEqual(len(first), 1)
        before = os.stat(os.path.join(self.out, first[0])).st_mtime_ns

        rows = self.batch(["--resume"])
        listed = self.check_index(rows)
        self.assertEqual(len(listed), 3)
        self.assertTrue(all(row["href"] for row in listed.values()))
        self.assertEqual(os.stat(os.path.join(self.out, first[0]))
                         .st_mtime_ns, before)
        # A new run into the same folder without --html leaves no index
        # of the old one.
        self.batch([self.docs])
        self.assertFalse(os.path.exists(os.path.join(self.out, "index.html")))

    def test_arguments_reach_quillon_unchanged(self):
        marker = os.path.join(self.folder, "made-by-a-shell")
        keys = "/no such/$(touch %s);`touch %s`.txt" % (marker, marker)
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        rows = self.batch(["-a", "-k=" + keys, hello])
        self.assertEqual(rows[hello][0], "255")
        self.assertFalse(os.path.exists(marker))
        with open(os.path.join(self.out, "1-hello.pdf.err.jsonl"), "rb") as f:
            error, = q.records(f.read())
        self.assertIn(keys, error["message"])

        rows = self.batch(["-a", "--sections=pages", hello])
        with open(os.path.join(self.out, "1-hello.pdf.jsonl"), "rb") as f:
            headings = [r["section"] for r in q.records(f.read())
                        if r["record"] == "heading"]
        self.assertEqual(headings, ["pages"])


if __name__ == "__main__":
    unittest.main()
