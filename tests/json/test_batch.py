"""quillon-batch: many documents through GNU parallel, one JSON Lines file
each, a summary table, and a run that goes on after an interruption."""

import os
import shutil
import subprocess
import tempfile
import unittest

import quillon_json as q

BATCH = os.environ["QUILLON_BATCH"]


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

    def batch(self, args, stdin=None):
        env = dict(os.environ, QUILLON=q.EXE)
        done = subprocess.run([BATCH, "-o", self.out, "-j", "2"] + args,
                              input=stdin, capture_output=True, env=env,
                              timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "summary.tsv"), "rb") as f:
            lines = f.read().decode().splitlines()
        self.assertEqual(lines[0], "file\texit\tpages\tseconds\twarnings")
        return {row.split("\t")[0]: row.split("\t")[1:] for row in lines[1:]}

    def test_folder_arguments_and_standard_input(self):
        hello = os.path.join(q.SOURCE_DIR, "samples", "hello.pdf")
        rows = self.batch([self.docs, "-"],
                          stdin=(hello + "\n").encode())
        damaged = os.path.join(self.docs, "-looks like a switch.pdf")
        pages = os.path.join(self.docs, "sub", "Pages.PDF")
        broken = os.path.join(self.docs, "broken.pdf")
        self.assertEqual(sorted(rows), sorted([damaged, pages, broken,
                                               hello]))
        exit_code, page_count, seconds, warnings = rows[damaged]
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

    def test_resume_reports_only_what_is_missing(self):
        self.batch([self.docs])
        joblog = os.path.join(self.out, "joblog")
        with open(joblog) as f:
            finished = f.read().splitlines()
        self.assertEqual(len(finished), 4)  # a header and three documents
        # As if the run had been stopped before the last document ended.
        with open(joblog, "w") as f:
            f.write("\n".join(finished[:3]) + "\n")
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
