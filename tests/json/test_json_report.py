"""--json against the text report: every record fits the schema, and the
records, written back as text, are the text report byte for byte."""

import os
import unittest

import quillon_json as q

# Flag sets that change what the report shows; -m=8 prints every key tried,
# so it runs on the small fixtures only.
FLAG_SETS = [[], ["-e"], ["-m=4"], ["-m=10", "-s=1000"]]
SMALL_FLAG_SETS = [["-m=2c"]]


class JsonMatchesText(unittest.TestCase):

    def check(self, document, flags):
        text_status, text_out, text_err = q.run(flags + [document])
        status, out, err = q.run(flags + ["--json", document])
        self.assertEqual(status, text_status)
        stdout_records = q.records(out)
        stderr_records = q.records(err)
        self.assertEqual(stdout_records[0]["record"], "start")
        self.assertEqual(sum(r["record"] == "start" for r in stdout_records),
                         1)
        expected = q.after_banner(text_out).decode("utf-8")
        hex_dump = any(f.startswith("-m=") and int(f[3:], 16) & 0x10
                       for f in flags)
        rendered = q.as_text(stdout_records, hex_dump)
        errors = [r for r in stderr_records if r["record"] == "error"]
        if status != 0:
            self.assertEqual(len(errors), 1, err)
            rendered += q.error_as_text(errors[0])
        else:
            self.assertEqual(errors, [])
            self.assertEqual(text_err, b"")
        self.assertEqual(rendered, expected)

    def test_every_document_and_flag_set(self):
        documents = q.documents()
        self.assertGreater(len(documents), 20)
        for document in documents:
            size = os.path.getsize(document)
            flag_sets = FLAG_SETS[:3] if size > 100000 else FLAG_SETS
            if size < 20000:
                flag_sets = flag_sets + SMALL_FLAG_SETS
            for flags in flag_sets:
                with self.subTest(document=os.path.basename(document),
                                  flags=flags):
                    self.check(document, flags)

    def test_key_count_line_and_usage(self):
        # -d's line and the usage text are report lines too.
        for args in (["-d", os.path.join(q.SOURCE_DIR, "samples",
                                         "hello.pdf")], [], ["-?"]):
            with self.subTest(args=args):
                _, text_out, _ = q.run(args)
                status, out, _ = q.run(args + ["--json"])
                self.assertEqual(status, 0)
                self.assertEqual(q.as_text(q.records(out)),
                                 q.after_banner(text_out).decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
