"""Helpers of the HTML report's tests: running the program, taking the
records out of the page, and writing them back as text report lines."""

import base64
import hashlib
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "json"))
from quillon_json import (after_banner, documents, run,  # noqa: E402,F401
                          EXE, FIXTURE_DIR, SOURCE_DIR, CORPUS_DIR, CP932_ENV)
from quillon_json import records as json_records  # noqa: E402,F401

DATA_OPEN = b'<script type="application/json" id="quillon-report">'


def data_text(page):
    """The text of the element that holds the records, as bytes."""
    start = page.index(DATA_OPEN) + len(DATA_OPEN)
    end = page.index(b"</script>", start)
    return page[start:end]


def records(page):
    return json.loads(data_text(page).decode("utf-8"))


def inline(page, tag):
    """The contents of the page's inline <tag> elements other than the
    records."""
    found = []
    for match in re.finditer(rb"<%s>(.*?)</%s>" % (tag, tag), page, re.S):
        found.append(match.group(1))
    return found


def csp_sources(page):
    """The Content-Security-Policy of the page's <meta>, as a dict of
    directive -> list of sources."""
    match = re.search(rb'<meta http-equiv="Content-Security-Policy" '
                      rb'content="([^"]*)">', page)
    if match is None:
        return None
    policy = {}
    for directive in match.group(1).decode("ascii").split(";"):
        words = directive.split()
        if words:
            policy[words[0]] = words[1:]
    return policy


def sha256_source(content):
    return "'sha256-%s'" % base64.b64encode(
        hashlib.sha256(content).digest()).decode("ascii")


def _bytes(value):
    if isinstance(value, dict):
        return bytes.fromhex(value["x"])
    return value.encode("utf-8")


def _shown_path(path):
    return b"".join(b"\\x%02x" % byte if byte < 0x20 else bytes([byte])
                    for byte in path)


def _fixed2(value):
    return b"%.2f" % value


def object_lines(page_records):
    """[(path bytes, type code, type name)] of every object line, the paths
    made whole from the parent's."""
    result = []
    parents = []
    for record in page_records:
        if not isinstance(record[0], int):
            if record[0] in ("h", "P", "p"):
                parents = []
            continue
        depth = record[0]
        path = (parents[depth - 1] if depth else b"") + _bytes(record[1])
        del parents[depth:]
        parents.append(path)
        result.append((path, record[2], record[3]))
    return result


def _id_line(shown_path, id_number, truncated, text):
    return b"pcosid:%s=%s %d %s\n" % (
        shown_path, _fixed2(id_number), truncated,
        b"(null)" if text is None else _bytes(text))


def as_text(page_records):
    """The text report's standard output after the banner, as the records
    tell it, in bytes."""
    out = []
    parents = []
    pending_id = None
    for record in page_records:
        kind = record[0]
        if isinstance(kind, int):
            depth = kind
            path = (parents[depth - 1] if depth else b"") + _bytes(record[1])
            del parents[depth:]
            parents.append(path)
            shown = _shown_path(path)
            if pending_id is not None:
                out.append(_id_line(shown, *pending_id[1:]))
                pending_id = None
            type_code, type_name = record[2], record[3]
            if type_name in ("not defined", "not readable", "object type:0"):
                out.append(b" %s=<%s>\n" % (shown, type_name.encode()))
            elif type_name == "number":
                value = record[4]
                if isinstance(value, str):
                    number = value.encode()
                elif len(record) > 5:
                    number = b"%.f (0x%x)" % (value, record[5] & 0xFFFFFFFF)
                else:
                    number = _fixed2(value)
                out.append(b" %s=<%d:number>%s\n" % (shown, type_code, number))
            elif len(record) == 7:
                out.append(b" %s=<%d:%s(%d)>%s\n" % (
                    shown, type_code, type_name.encode(), record[4],
                    _bytes(record[6])))
            elif len(record) == 5:
                out.append(b" %s=<%d:%s>%s\n" % (
                    shown, type_code, type_name.encode(), _bytes(record[4])))
            else:
                out.append(b" %s=<%d:%s>\n" % (shown, type_code,
                                                type_name.encode()))
        elif kind == "h":
            parents = []
            out.append(record[2].encode() + b"\n")
        elif kind == "P":
            parents = []
            out.append(b"Page information (%d pages)\n" % record[1])
        elif kind == "p":
            parents = []
            out.append(b"%d/%d %s, %s\n" % (record[1], record[2],
                                            _fixed2(record[3]),
                                            _fixed2(record[4])))
        elif kind == "i":
            pending_id = record
        elif kind == "I":
            out.append(_id_line(_shown_path(_bytes(record[1])), *record[2:]))
        elif kind == "e":
            out.append(_bytes(record[2]) + b"\n")
        elif kind == "usage":
            out.append(_bytes(record[1]) + b"\n")
        elif kind == "c":
            out.append(b" ... the walk stops here: %d paths examined, the most"
                       b" for this document; no object below is shown\n"
                       % record[1])
        elif kind == "E":
            out.append(_bytes(record[1]) + b"\n")
    return b"".join(out)
