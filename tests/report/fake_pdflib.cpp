// A test-only implementation of the PDF library's C interface that serves
// the installed fake::Document. Linked into the report's unit tests in
// place of the real library: every function of pdflib.h is defined here, so
// none of the real library's objects is pulled in.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tests/report/fake_document.h"

// Serves the installed fake::Document through the library's C functions. Each query formats its
// path, appends it to the document's queries when recording is on, resolves it with
// Document::Resolve and answers from the object's fields. Where the library would raise, it raises
// through the stored handler. PDF_s holds the per-handle error record and the buffers whose c_str
// the text, stream and conversion functions return, so an answer stays valid only until the next
// call of the same kind on that handle. With no document installed, opens fail and number queries
// raise.
struct PDF_s {
    PDF_error_handler handler = nullptr;
    int errnum = 0;
    std::string errmsg;
    std::string apiname;
    std::string text;       // the last text handed out
    std::string converted;  // the last conversion result
    std::string stream;     // the last stream's data
};

namespace fake {
namespace {

Document* installed = nullptr;

// The size is measured on a copy of the argument list because vsnprintf consumes the list it is
// given. The second pass writes into the string's own storage, where size + 1 covers the
// terminator the string already keeps. A negative size (a format error) gives an empty string.
std::string Format(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
    std::vsnprintf(&out[0], out.size() + 1, format, arguments);
    return out;
}

// Fills the error record and calls the handler, which throws in the tests.
void Raise(PDF* p, int type, const char* api, const std::string& message) {
    // The error number is derived from the kind: 1000 plus the type passed in.
    p->errnum = 1000 + type;
    p->apiname = api;
    p->errmsg = message;
    // Without a handler the call returns here, and the caller then gives its fallback value.
    if (p->handler != nullptr) p->handler(p, type, message.c_str());
}

// rest is written only on a match. For example, "type:/Root" with prefix "type:" gives rest
// "/Root".
bool StartsWith(const std::string& text, const char* prefix,
                std::string& rest) {
    const std::string head(prefix);
    if (text.compare(0, head.size(), head) != 0) return false;
    rest = text.substr(head.size());
    return true;
}

// This is the answer to a "length:" query: the element count for arrays (5), the entry count for
// dictionaries and streams (6, 7, 8), and 0 for scalars or an unresolved path.
int Count(const Object* object) {
    if (object == nullptr) return 0;
    if (object->type == 5) return static_cast<int>(object->items.size());
    if (object->type == 6 || object->type == 7 || object->type == 8) {
        return static_cast<int>(object->entries.size());
    }
    return 0;
}

}  // namespace

Object* Document::Make(int type) {
    // The document owns every object. The raw pointers handed out can form cycles because no
    // object owns another.
    owned_.push_back(std::make_unique<Object>());
    owned_.back()->type = type;
    return owned_.back().get();
}
Object* Document::Number(double value) {
    Object* o = Make(2);
    o->number = value;
    return o;
}
Object* Document::Boolean(bool value) {
    Object* o = Make(1);
    // A boolean carries both a number for the number query and a text for the string query.
    o->number = value ? 1 : 0;
    o->text = value ? "true" : "false";
    return o;
}
Object* Document::Name(const std::string& value) {
    Object* o = Make(3);
    o->text = value;
    return o;
}
Object* Document::String(const std::string& value) {
    Object* o = Make(4);
    o->text = value;
    return o;
}
Object* Document::Array(const std::vector<Object*>& items) {
    Object* o = Make(5);
    o->items = items;
    return o;
}
Object* Document::Dict(const Entries& entries) {
    Object* o = Make(6);
    for (const auto& entry : entries) o->entries[entry.first] = entry.second;
    return o;
}
Object* Document::Stream(const std::string& data, const Entries& entries,
                         int type) {
    // The object is built as a dictionary first so the stream dictionary's entries are filled,
    // then retyped. The stream queries accept only types 7 and 8.
    Object* o = Dict(entries);
    o->type = type;
    o->text = data;
    return o;
}
void Document::SetRoot(const std::string& name, Object* object) {
    // Setting the same name again replaces the earlier root.
    roots_[name] = object;
}

Object* Document::Resolve(const std::string& path) const {
    // The separator search starts at index 1, so a root that begins with '/' keeps its slash. For
    // example, "/Root/Pages[0]" splits into root "/Root", key step "Pages" and index step 0, while
    // "pages[2]" takes root "pages". An unknown root gives null.
    std::size_t at = path.find_first_of("/[", path.empty() ? 0 : 1);
    const std::string root = path.substr(0, at);
    auto found = roots_.find(root);
    if (found == roots_.end()) return nullptr;
    Object* current = found->second;
    // The walk stops as soon as a step yields null, so a broken path never looks up its later
    // steps.
    while (at != std::string::npos && at < path.size() && current != nullptr) {
        if (path[at] == '/') {
            const std::size_t next = path.find_first_of("/[", at + 1);
            const std::string key = path.substr(at + 1, next - at - 1);
            auto entry = current->entries.find(key);
            current = entry == current->entries.end() ? nullptr : entry->second;
            at = next;
        } else {
            const std::size_t close = path.find(']', at);
            // An unclosed bracket, or brackets holding anything but digits, make the whole path
            // resolve to null.
            if (close == std::string::npos) return nullptr;
            const std::string digits = path.substr(at + 1, close - at - 1);
            if (digits.empty() ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                return nullptr;
            }
            // Only digits reach strtoul. An index too large to be in range simply falls out of
            // range below.
            const std::size_t index = std::strtoul(digits.c_str(), nullptr, 10);
            if (current->type == 5) {
                current = index < current->items.size() ? current->items[index]
                                                        : nullptr;
            } else if (index < current->entries.size()) {
                auto entry = current->entries.begin();
                std::advance(entry, static_cast<long>(index));
                current = entry->second;
            } else {
                current = nullptr;
            }
            at = close + 1;
        }
    }
    return current;
}

void Install(Document* document) { installed = document; }

}  // namespace fake

using fake::installed;
using fake::Object;

extern "C" {

// PDF_new stores no handler, so a raised error only fills the error record.
PDF* PDF_new(void) { return new PDF_s; }

PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc, PDF_realloc_proc,
              PDF_free_proc, void*) {
    PDF* p = new PDF_s;
    p->handler = errorhandler;
    return p;
}

void PDF_delete(PDF* p) { delete p; }

const char* PDF_get_string(PDF* p, int, const char* key) {
    // Only the "version" key has an answer; every other key gives an empty string.
    p->text = std::string(key) == "version" ? "fake (qpdf none)" : "";
    return p->text.c_str();
}

// Options are accepted and ignored.
void PDF_set_option(PDF*, const char*) {}

// Any file name opens the installed document, as handle 0. With no document installed, the error
// record is filled without calling the handler, so the caller sees only the -1.
int PDF_open_pdi_document(PDF* p, const char* filename, int, const char*) {
    if (installed == nullptr) {
        p->errnum = 1002;
        p->apiname = "PDF_open_pdi_document";
        p->errmsg = std::string("cannot open ") + filename;
        return -1;
    }
    return 0;
}

void PDF_close_pdi_document(PDF*, int) {
    // Each close is counted, which lets tests pair it with its open. Nothing is counted when no
    // document is installed.
    if (installed != nullptr) ++installed->closeCount;
}

double PDF_pcos_get_number(PDF* p, int, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = fake::Format(path, arguments);
    va_end(arguments);
    // This check comes before recording because the query list lives in the document.
    if (installed == nullptr) {
        fake::Raise(p, PDF_ValueError, "PDF_pcos_get_number", "no document");
        return 0;
    }
    if (installed->recordQueries) installed->queries.push_back(query);

    std::string rest;
    if (fake::StartsWith(query, "type:", rest)) {
        std::string inner;
        // A type query over a "length:" or "pcosid:" path answers number (2) when the target
        // resolves and 0 otherwise. The target's failType is not consulted.
        if (fake::StartsWith(rest, "length:", inner) ||
            fake::StartsWith(rest, "pcosid:", inner)) {
            return installed->Resolve(inner) != nullptr ? 2 : 0;
        }
        const Object* object = installed->Resolve(rest);
        // failType makes only the type query fail; value queries on the same object still answer.
        if (object != nullptr && object->failType) {
            fake::Raise(p, PDF_RuntimeError, "PDF_pcos_get_number",
                        "damaged object at " + rest);
            return 0;
        }
        return object != nullptr ? object->type : 0;
    }
    if (fake::StartsWith(query, "length:", rest)) {
        // Length queries never raise: an unresolved path counts as 0.
        return fake::Count(installed->Resolve(rest));
    }
    if (fake::StartsWith(query, "pcosid:", rest)) {
        const Object* object = installed->Resolve(rest);
        if (object == nullptr) {
            fake::Raise(p, PDF_ValueError, "PDF_pcos_get_number",
                        "no object at " + rest);
            return 0;
        }
        // The answer is -1 unless a test set an id.
        return object->id;
    }
    const Object* object = installed->Resolve(query);
    // Only booleans (1) and numbers (2) have a number. A missing object raises a value error. A
    // present object of another type, or one marked failValues, raises a type error.
    if (object == nullptr || object->failValues ||
        (object->type != 1 && object->type != 2)) {
        fake::Raise(p, object == nullptr ? PDF_ValueError : PDF_TypeError,
                    "PDF_pcos_get_number", "no number at " + query);
        return 0;
    }
    return object->number;
}

const char* PDF_pcos_get_string(PDF* p, int, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = fake::Format(path, arguments);
    va_end(arguments);
    if (installed->recordQueries) installed->queries.push_back(query);
    const Object* object = installed->Resolve(query);
    if (object == nullptr || object->failValues ||
        (object->type != 1 && object->type != 3 && object->type != 4)) {
        fake::Raise(p, PDF_TypeError, "PDF_pcos_get_string",
                    "no text at " + query);
        return "";
    }
    // The null answer comes after the type gate passes, so an object that is a text can still
    // answer null.
    if (object->noText) return nullptr;
    // The text is copied into the handle, so the returned pointer stays valid until the next
    // string query on this handle.
    p->text = object->text;
    return p->text.c_str();
}

const unsigned char* PDF_pcos_get_stream(PDF* p, int, int* length, const char*,
                                         const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = fake::Format(path, arguments);
    va_end(arguments);
    if (installed->recordQueries) installed->queries.push_back(query);
    const Object* object = installed->Resolve(query);
    if (object == nullptr || object->failValues ||
        (object->type != 7 && object->type != 8)) {
        fake::Raise(p, PDF_TypeError, "PDF_pcos_get_stream",
                    "no stream at " + query);
        return nullptr;
    }
    *length = object->streamLength >= 0 ? object->streamLength
                                        : static_cast<int>(object->text.size());
    // A reported length past the data reads as zero bytes, as a stream
    // whose text ends early.
    p->stream = object->text;
    // Data shorter than the reported length is padded with zero bytes. For example, data "ab" with
    // streamLength 4 gives four bytes, "ab" and two zeros. A shorter reported length leaves the
    // data whole, and the caller reads only *length bytes.
    if (static_cast<std::size_t>(*length) > p->stream.size()) {
        p->stream.resize(static_cast<std::size_t>(*length), '\0');
    }
    return reinterpret_cast<const unsigned char*>(p->stream.c_str());
}

// The count and kind of the stream PDF_pcos_get_stream would give; a
// stream marked cut went on past the library's limit.
int PDF_pcos_get_stream_info(PDF* p, int, int* length, const char*,
                             const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = fake::Format(path, arguments);
    va_end(arguments);
    *length = 0;
    const Object* object = installed->Resolve(query);
    if (object == nullptr || object->failValues ||
        (object->type != 7 && object->type != 8)) {
        fake::Raise(p, PDF_TypeError, "PDF_pcos_get_stream_info",
                    "no stream at " + query);
        return -1;
    }
    *length = object->streamLength >= 0 ? object->streamLength
                                        : static_cast<int>(object->text.size());
    // The padding goes into a local copy, so an info call leaves the buffer of the last stream
    // query untouched.
    std::string data = object->text;
    if (static_cast<std::size_t>(*length) > data.size()) {
        data.resize(static_cast<std::size_t>(*length), '\0');
    }
    // The text flag comes from the binding's own PcosStreamHasText over exactly the bytes the
    // stream query would return, so the two functions agree.
    const bool text = PcosStreamHasText(
        reinterpret_cast<const unsigned char*>(data.data()), *length);
    return (object->streamCut ? PDF_STREAM_CUT : 0) |
           (text ? PDF_STREAM_TEXT : 0);
}

// Copies UTF-8 (or any) input; bytes 0xFE and 0xFF, which UTF-8 never
// holds, make the conversion give no text, as binary data does.
const char* PDF_pcos_get_keys(PDF* p, int, int* count, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = fake::Format(path, arguments);
    va_end(arguments);
    // Key listings are logged with a "keys:" prefix, which sets them apart from other queries on
    // the same path.
    if (installed->recordQueries) installed->queries.push_back("keys:" + query);
    *count = 0;
    p->text.clear();
    const Object* object = installed->Resolve(query);
    // An unresolved or non-container path gives an empty list with count 0 instead of an error.
    if (object == nullptr ||
        (object->type != 6 && object->type != 7 && object->type != 8)) {
        return p->text.c_str();
    }
    if (object->failKeys) {
        *count = -1;
        return p->text.c_str();
    }
    // Each key as a step that reads back as the key: its '#', '/' and '['
    // bytes as #xx.
    for (const auto& entry : object->entries) {
        p->text += '/';
        for (const char c : entry.first) {
            // For example, the key "a/b" is listed as "/a#2Fb".
            if (c == '#' || c == '/' || c == '[') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "#%02X",
                              static_cast<unsigned char>(c));
                p->text += escaped;
            } else {
                p->text += c;
            }
        }
        ++*count;
    }
    return p->text.c_str();
}

// Copies UTF-8 (or any) input; bytes 0xFE and 0xFF, which UTF-8 never
// holds, make the conversion give no text, as binary data does.
const char* PDF_convert_to_unicode(PDF* p, const char*, const char* input,
                                   int inputlen, int* outputlen, const char*) {
    // An input length of 0 means the input is terminated, so it is measured here. Only counted
    // input (a length above 0) is recorded in convertedSizes.
    const std::size_t size = inputlen == 0
                                 ? std::char_traits<char>::length(input)
                                 : static_cast<std::size_t>(inputlen);
    if (installed != nullptr && inputlen > 0) {
        installed->convertedSizes.push_back(size);
    }
    p->converted.assign(input, size);
    // This failure is silent: no error record is filled and no handler is called.
    if (p->converted.find_first_of("\xfe\xff") != std::string::npos) {
        *outputlen = 0;
        p->converted.clear();
        return p->converted.c_str();
    }
    *outputlen = static_cast<int>(size);
    return p->converted.c_str();
}

// These read whatever Raise or a failed open last wrote. The record is never cleared between
// calls.
int PDF_get_errnum(PDF* p) { return p->errnum; }
const char* PDF_get_errmsg(PDF* p) { return p->errmsg.c_str(); }
const char* PDF_get_apiname(PDF* p) { return p->apiname.c_str(); }
// The in-memory documents are never damaged: no warnings.
int PDF_get_warning_count(PDF*) { return 0; }
const char* PDF_get_warning(PDF*, int, const char** object, long long* offset) {
    // Both out parameters are optional. When present, they are set to an empty object name and
    // offset -1.
    if (object != nullptr) *object = "";
    if (offset != nullptr) *offset = -1;
    return nullptr;
}

}  // extern "C"
