"""Small hostile documents aimed at the reading of the page tree: a decoy
header, pages in object streams qpdf decodes (RunLength) or cannot (an
unknown filter), and a cross-reference table qpdf rebuilds while it reads.
Each is written as bytes here, so that the test shows what it feeds."""

import binascii
import zlib


def body(objects, start):
    """The objects (number -> text) from offset `start`; returns the bytes
    and each object's offset counted from `start`."""
    out = b""
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n%s\nendobj\n" % (number, objects[number])
    return out, offsets


def xref_table(offsets, size, base, root=1):
    table = b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        if number in offsets:
            table += b"%010d 00000 n \n" % (base + offsets[number])
        else:
            table += b"0000000000 65535 f \n"
    return table + b"trailer\n<< /Size %d /Root %d 0 R >>\n" % (size, root)


def plain(objects, before=b"", xref_shift=0):
    """A document with a classic table; `xref_shift` moves every offset the
    table gives (qpdf then rebuilds it from the objects themselves)."""
    head = b"%PDF-1.4\n"
    data, offsets = body(objects, len(head))
    start = len(head) + len(data)
    shifted = {n: o + xref_shift for n, o in offsets.items()}
    table = xref_table(shifted, max(objects) + 1, len(head))
    return (before + head + data + table +
            b"startxref\n%d\n%%%%EOF\n" % start)


def run_length(data):
    """RunLength encoding: literal runs of up to 128 bytes."""
    out = b""
    for i in range(0, len(data), 128):
        piece = data[i:i + 128]
        out += bytes([len(piece) - 1]) + piece
    return out + b"\x80"


def packed(objects, in_stream, filters, encode):
    """A document whose objects `in_stream` stand in one object stream
    (encoded by `encode`, declared with `filters`), found through a
    cross-reference stream."""
    header = b""
    inner = b""
    for number in in_stream:
        header += b"%d %d " % (number, len(inner))
        inner += objects[number] + b"\n"
    stream_number = max(objects) + 1
    xref_number = stream_number + 1
    data = encode(header + inner)
    outside = {n: t for n, t in objects.items() if n not in in_stream}
    outside[stream_number] = (
        b"<< /Type /ObjStm /N %d /First %d /Filter %s /Length %d >>\n"
        b"stream\n%s\nendstream" % (len(in_stream), len(header), filters,
                                    len(data), data))
    head = b"%PDF-1.5\n"
    text, offsets = body(outside, len(head))
    xref_offset = len(head) + len(text)
    rows = b""
    for number in range(xref_number + 1):
        if number == xref_number:
            rows += b"\x01" + xref_offset.to_bytes(4, "big") + b"\x00\x00"
        elif number in offsets:
            rows += (b"\x01" + (len(head) + offsets[number]).to_bytes(4, "big")
                     + b"\x00\x00")
        elif number in in_stream:
            rows += (b"\x02" + stream_number.to_bytes(4, "big") +
                     in_stream.index(number).to_bytes(2, "big"))
        else:
            rows += b"\x00\x00\x00\x00\x00\xff\xff"
    xref = (b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 2] /Root 1 0 R "
            b"/Length %d >>\nstream\n%s\nendstream\nendobj\n" %
            (xref_number, xref_number + 1, len(rows), rows))
    return (head + text + xref + b"startxref\n%d\n%%%%EOF\n" % xref_offset)


def page(width, parent=2):
    return b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d 100] >>" % (
        parent, width)


THREE_PAGES = {
    1: b"<< /Type /Catalog /Pages 2 0 R >>",
    2: b"<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
    3: page(300),
    4: page(400),
    5: page(500),
}


def documents():
    """(name, bytes) of each hostile document."""
    # A decoy "%PDF-" without a version before the real header, followed by
    # the same objects in another order, where offsets counted from the
    # decoy would land.
    decoy_objects = dict(THREE_PAGES)
    decoy_objects[2] = b"<< /Type /Pages /Kids [5 0 R 4 0 R 3 0 R] /Count 3 >>"
    decoy_body, _ = body(decoy_objects, 0)
    decoy = plain(THREE_PAGES, before=b"%PDF-x\n" + decoy_body)
    pages_in_stream = [2, 3, 4, 5]
    return [
        ("decoy header", decoy),
        ("pages in a RunLength object stream",
         packed(THREE_PAGES, pages_in_stream, b"/RunLengthDecode",
                run_length)),
        ("pages in a Flate object stream",
         packed(THREE_PAGES, pages_in_stream, b"/FlateDecode",
                zlib.compress)),
        ("pages in an object stream of an unknown filter",
         packed(THREE_PAGES, [3, 4], b"/NoSuchDecode", lambda d: d)),
        ("pages in a DCT object stream",
         packed(THREE_PAGES, [3, 4], b"/DCTDecode", lambda d: d)),
        ("pages in an ASCIIHex object stream",
         packed(THREE_PAGES, pages_in_stream, b"/ASCIIHexDecode",
                lambda d: binascii.hexlify(d) + b">")),
        ("a table qpdf rebuilds", plain(THREE_PAGES, xref_shift=3)),
    ]
