"""Values aimed at the report's showing of bytes and at its decoding: a
zero byte inside a string, a name or a stream's content is shown with all
the bytes after it, in text and JSON; streams that decode to far more than
any real document (compression bombs) end within the run's decoding budget,
shown as cut, with one notice and exit code 6."""

import os
import shutil
import tempfile
import unittest
import zlib

import hostile_pages
import quillon_json as q

REPORT_CUT_SHORT = 6
MIB = 1 << 20


def document_with(page_entries, extra_objects=None):
    """A one-page document whose page holds `page_entries` (bytes)."""
    objects = {
        1: b"<< /Type /Catalog /Pages 2 0 R >>",
        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] %s >>"
           % page_entries,
    }
    objects.update(extra_objects or {})
    return hostile_pages.plain(objects)


def stream(data, filters=b""):
    return (b"<< /Length %d %s >>\nstream\n%s\nendstream"
            % (len(data), filters, data))


class Folder(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillon_values_")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def write(self, data):
        path = os.path.join(self.folder, "values.pdf")
        with open(path, "wb") as f:
            f.write(data)
        return path


class ZeroBytes(Folder):

    def test_a_zero_byte_does_not_end_a_value(self):
        # (\033 is U+02D9 in the strings' PDFDocEncoding.)
        path = self.write(document_with(
            b"/S (a\\000b\\033c) /Title <FEFF00410000004200430044> "
            b"/Contents 4 0 R",
            {4: stream(b"x\x00yz")}))
        status, text, err = q.run([path])
        self.assertEqual(status, 0, err)
        lines = text.decode().splitlines()
        self.assertIn(" pages[0]/S=<4:string>61 00 62 cb 99 63 ", lines)
        self.assertIn(" pages[0]/Title=<4:string>41 00 42 43 44 ", lines)
        self.assertIn(" pages[0]/Contents=<7:stream(4)>78 00 79 7a ", lines)

        status, out, _ = q.run(["--json", path])
        found = {r["path"]: r for r in q.records(out) if "path" in r}
        self.assertEqual(found["pages[0]/S"]["hex"], "610062cb9963")
        self.assertEqual(found["pages[0]/Title"]["hex"], "4100424344")
        self.assertEqual(found["pages[0]/Contents"]["hex"], "7800797a")


class DecodingBudget(Folder):

    def test_bombs_end_within_the_budget(self):
        # Six streams, each twice Flate-encoded zeros that decode to 200
        # MiB: past 1 GiB and 256 bytes a file byte, the sixth is cut.
        bomb = zlib.compress(zlib.compress(bytes(200 * MIB), 9), 9)
        objects = {4 + i: stream(bomb, b"/Filter [/FlateDecode /FlateDecode]")
                   for i in range(6)}
        path = self.write(document_with(
            b"/Contents [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R]", objects))
        budget = (1 << 30) + 256 * os.path.getsize(path)
        status, text, err = q.run([path])
        self.assertEqual(status, REPORT_CUT_SHORT, err)
        lines = text.decode().splitlines()
        for i in range(5):
            self.assertIn(" pages[0]/Contents[%d]=<7:stream(%d)>..."
                          % (i, 200 * MIB), lines)
        self.assertIn(" pages[0]/Contents[5]=<7:stream(%d)>(cut)"
                      % (budget - 5 * 200 * MIB), lines)
        self.assertEqual(err.count(b"decoded to the most"), 1, err)

        status, out, err = q.run(["--json", path])
        self.assertEqual(status, REPORT_CUT_SHORT)
        found = {r["path"]: r for r in q.records(out) if "path" in r}
        self.assertEqual(found["pages[0]/Contents[5]"]["content"], "cut")
        self.assertEqual(len(q.records(err)), 1)


if __name__ == "__main__":
    unittest.main()
