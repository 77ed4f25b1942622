"""Helpers of the JSON output tests: running the program, reading its JSON
Lines against the schema, and writing records back as text report lines."""

import json
import os
import subprocess

import fastjsonschema
import jsonschema

EXE = os.environ["QUILLON_EXE"]
SCHEMA_FILE = os.environ["QUILLON_SCHEMA"]
FIXTURE_DIR = os.environ["QUILLON_FIXTURE_DIR"]
SOURCE_DIR = os.environ["QUILLON_SOURCE_DIR"]
CORPUS_DIR = os.environ.get("QUILLON_CORPUS_DIR", "")

with open(SCHEMA_FILE, encoding="utf-8") as schema_file:
    SCHEMA = json.load(schema_file)
# The schema itself is checked against the draft it names; the records are
# checked by a validator compiled from it, which keeps tens of thousands of
# records within seconds.
jsonschema.Draft7Validator.check_schema(SCHEMA)
VALIDATE = fastjsonschema.compile(SCHEMA)

UTF8_ENV = {"LC_ALL": "C.UTF-8"}
CP932_ENV = {"LC_ALL": "", "LC_CTYPE": "", "LANG": "ja_JP.SJIS"}


def run(args, env=None, stdin=None):
    """Runs the program; returns (status, stdout bytes, stderr bytes)."""
    environment = dict(os.environ)
    for key, value in (env or UTF8_ENV).items():
        if value:
            environment[key] = value
        else:
            environment.pop(key, None)
    done = subprocess.run([EXE] + list(args), input=stdin,
                          stdin=None if stdin is not None else
                          subprocess.DEVNULL,
                          capture_output=True, env=environment, timeout=120)
    return done.returncode, done.stdout, done.stderr


def records(data):
    """Every line of `data` as a JSON object checked against the schema.
    Each line must be one complete object: a record never spans lines."""
    result = []
    if not data:
        return result
    text = data.decode("utf-8")  # JSON Lines are UTF-8 throughout
    if not text.endswith("\n"):
        raise AssertionError("JSON Lines output does not end with a newline")
    for number, line in enumerate(text.split("\n")[:-1], 1):
        record = json.loads(line)
        try:
            VALIDATE(record)
        except fastjsonschema.JsonSchemaException as error:
            raise AssertionError("line %d does not fit the schema: %s\n%s"
                                 % (number, error.message, line)) from None
        result.append(record)
    return result


def _int32(value):
    if value != value:
        return 0
    if value <= -2147483648.0:
        return -2147483648
    if value >= 2147483647.0:
        return 2147483647
    return int(value)


def _hex_form(data):
    return "".join("%02x " % byte for byte in data)


def _number_line(record):
    value = record["value"]
    if value is None:
        value = float(record["text"])
    shown = "%.2f" % value
    if ".00" in shown and len(shown) < 10:
        return " %s=<%d:number>%.f (0x%x)\n" % (
            _shown_path(record["path"]), record["type"], value,
            _int32(value) & 0xFFFFFFFF)
    return " %s=<%d:number>%s\n" % (_shown_path(record["path"]), record["type"], shown)


def _text_value(record):
    if "hex" in record:
        data = bytes.fromhex(record["hex"])
        # The text report's hexadecimal form must fit its work buffer.
        if 3 * len(data) < 16384:
            return _hex_form(data)
        return data.decode("utf-8")
    value = record["value"]
    if value is True:
        return "true"
    if value is False:
        return "false"
    return value


def _stream_value(record, hex_dump):
    length = record["length"]
    content = record.get("content")
    if content == "null":
        return "(null)"
    if content == "binary":
        return "(binary)"
    if content == "omitted":
        return "..."
    if content == "cut":
        return "(cut)"
    if length >= 16384:
        return ""
    if "value" in record and not hex_dump:
        return record["value"]
    data = (bytes.fromhex(record["hex"]) if "hex" in record
            else record["value"].encode("utf-8"))
    # The text report shows the content's text (a zero byte in it kept),
    # filled with zero bytes to the stream's length.
    return _hex_form(data + b"\0" * (length - len(data)))


def _shown_path(path):
    """A path as the text report prints it: every byte below 0x20 (a name
    or string value followed as a key) written as \\xNN."""
    return "".join("\\x%02x" % ord(c) if ord(c) < 0x20 else c for c in path)


def as_text(stdout_records, hex_dump=False):
    """The text report (after its three banner lines) that the records
    stand for, as UTF-8 text."""
    out = []
    for record in stdout_records:
        kind = record["record"]
        if kind == "start":
            continue
        if kind in ("heading", "usage", "empty"):
            out.append(record["text"] + "\n")
        elif kind == "cut":
            out.append(" ... the walk stops here: %d paths examined, the most"
                       " for this document; no object below is shown\n"
                       % record["examined"])
        elif kind == "keys":
            out.append("%d 個の PDF オブジェクトキーを '%s' からロードしました\n"
                       % (record["count"], record["file"]))
        elif kind == "page":
            out.append("%d/%d %.2f, %.2f\n" % (record["page"], record["pages"],
                                              record["width"],
                                              record["height"]))
        elif kind == "id":
            text = record["text"]
            out.append("pcosid:%s=%.2f %d %s\n" % (
                _shown_path(record["path"]), record["id"], record["id"],
                "(null)" if text is None else text))
        elif kind == "object":
            type_name = record["typeName"]
            path = _shown_path(record["path"])
            if type_name == "not defined":
                out.append(" %s=<not defined>\n" % path)
            elif type_name == "not readable":
                out.append(" %s=<not readable>\n" % path)
            elif type_name == "unknown":
                out.append(" %s=<object type:0>\n" % path)
            elif type_name == "number":
                out.append(_number_line(record))
            elif type_name == "dictionary":
                out.append(" %s=<%d:dictionary>\n" % (path, record["type"]))
            elif type_name in ("stream", "fstream"):
                out.append(" %s=<%d:%s(%d)>%s\n" % (
                    path, record["type"], type_name, record["length"],
                    _stream_value(record, hex_dump)))
            else:
                out.append(" %s=<%d:%s>%s\n" % (path, record["type"],
                                                type_name,
                                                _text_value(record)))
        else:
            raise AssertionError("unexpected record on standard output: %r"
                                 % record)
    return "".join(out)


def error_as_text(record):
    """A library error record as the text report prints it on standard
    output."""
    code = record["code"] & 0xFFFFFFFF
    if "number" not in record:
        return "ERROR: 0x%04x\n" % code
    return "ERROR: (0x%04x) %s\n[%d] %s: %s\n" % (
        code, record["path"], record["number"], record["function"],
        record["message"])


def after_banner(text_output):
    """The text report after the banner and the library version line."""
    lines = text_output.split(b"\n", 3)
    return lines[3] if len(lines) == 4 else b""


def documents():
    """Every fixture, the bundled sample and every corpus document."""
    found = [os.path.join(SOURCE_DIR, "samples", "hello.pdf")]
    for folder in (FIXTURE_DIR, CORPUS_DIR):
        if folder and os.path.isdir(folder):
            found += sorted(os.path.join(folder, name)
                            for name in os.listdir(folder)
                            if name.lower().endswith(".pdf"))
    return found
